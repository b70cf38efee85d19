/*
 * Proposes larger sections and turns a proposal into a section of the project. `upsize_section`
 * picks a rule by the material's kind: a 50 mm step for concrete, the next larger library area for
 * steel, the next ladder row for timber. `next_library_section` searches the same steel library
 * under a test such as `compact_within` or `area_above`. Both only return a name and a shape; the
 * project changes in `find_matching_section` alone, which reuses an equal section before it
 * appends one.
 */
#include "checks/upsize.hpp"

#include "base/format.hpp"
#include "design/cfs.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace tavik {

namespace {

constexpr const char* k_times = "×";

// Written out rather than taken from std::isspace, which depends on the locale and is undefined
// for the negative char values that UTF-8 bytes can have.
bool ascii_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Letters: ASCII A–Z and a–z, and any code point beyond ASCII except the multiplication and
// division signs that section names use between sizes.
bool all_letters(std::string_view w) {
    if (w.empty()) return false;
    for (std::size_t k = 0; k < w.size(); ++k) {
        const unsigned char c = static_cast<unsigned char>(w[k]);
        if (c < 0x80) {
            if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
            continue;
        }
        // Bytes from 0x80 pass one by one, so the two signs are recognised by the lead byte 0xC3
        // together with the byte after it. The k + 1 test keeps a word that ends in 0xC3 within
        // range.
        if (c == 0xC3 && k + 1 < w.size()) {
            const unsigned char n = static_cast<unsigned char>(w[k + 1]);
            if (n == 0x97 || n == 0xB7) return false;  // × ÷
        }
    }
    return true;
}

// The kinds library rows are matched by in `upsize_section`: I-shape, channel, angle, pipe and
// box each their own, every other shape one common kind.
int match_kind(const Shape& s) {
    if (std::holds_alternative<shape::IShape>(s)) return 1;
    if (std::holds_alternative<shape::Channel>(s)) return 2;
    if (std::holds_alternative<shape::Angle>(s)) return 3;
    if (std::holds_alternative<shape::Pipe>(s)) return 4;
    if (std::holds_alternative<shape::Box>(s)) return 5;
    return 0;
}

// The sizes as a flat list, for comparison in `same_shape` only. Different variants can give lists
// of equal length and meaning, such as box and angle, so a list says nothing without its variant.
// The last branch takes whatever variant is not named above and needs its property fields to
// compile.
std::vector<double> dims(const Shape& s) {
    return std::visit(
        [](const auto& v) -> std::vector<double> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, shape::Rect>)
                return {v.b, v.h};
            else if constexpr (std::is_same_v<T, shape::Circle>)
                return {v.d};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {v.h, v.bf, v.tw, v.tf};
            else if constexpr (std::is_same_v<T, shape::Pipe>)
                return {v.d, v.t};
            else if constexpr (std::is_same_v<T, shape::Box>)
                return {v.h, v.b, v.t};
            else if constexpr (std::is_same_v<T, shape::Channel>)
                return {v.h, v.b, v.tw, v.tf};
            else if constexpr (std::is_same_v<T, shape::Angle>)
                return {v.h, v.b, v.t};
            else if constexpr (std::is_same_v<T, shape::Tee>)
                return {v.h, v.b, v.tw, v.tf};
            else
                return {v.a_cm2, v.i33_cm4, v.i22_cm4, v.j_cm4, v.h, v.b};
        },
        s);
}

// The variant is compared first, since a box and an angle with the same h, b and t have equal
// lists. Sizes must be exactly equal, without a tolerance.
bool same_shape(const Shape& a, const Shape& b) { return a.index() == b.index() && dims(a) == dims(b); }

double shape_area(const Shape& s) { return shape_props(s).a; }

struct TimberSize {
    double b, h;  // mm
};
// Ascending by area, with b the smaller side in each row. `upsize_timber` takes the first row that
// fits, so a new size must go in at its place by area.
constexpr std::array<TimberSize, 16> k_timber_ladder{{{50, 70},
                                                      {50, 100},
                                                      {60, 100},
                                                      {60, 120},
                                                      {60, 150},
                                                      {80, 120},
                                                      {80, 150},
                                                      {80, 180},
                                                      {100, 150},
                                                      {100, 200},
                                                      {120, 200},
                                                      {120, 250},
                                                      {150, 250},
                                                      {150, 300},
                                                      {200, 300},
                                                      {200, 350}}};

// A column grows on both sides to keep its proportions close. A beam of 300×700 becomes 300×750,
// as 2.5 · 300 = 750 still reaches the new depth; 300×750 would need 800, so it becomes 350×750.
// The limits are tested on the enlarged size, so a side of exactly 2000 is still proposed.
std::optional<SectionProposal> upsize_concrete(const FrameSection& s, std::string_view prefix, Role role) {
    if (const auto* r = std::get_if<shape::Rect>(&s.shape)) {
        double b = r->b, h = r->h;
        if (role == Role::Column) {
            b += 50.0;
            h += 50.0;
        } else if (2.5 * b >= h + 50.0) {
            h += 50.0;  // deepen while the beam stays within 2.5 b
        } else {
            b += 50.0;
        }
        if (std::max(b, h) > 2000.0) return std::nullopt;
        const std::string pre = prefix.empty() ? (role == Role::Column ? "K" : "B") : std::string(prefix);
        return SectionProposal{pre + " " + whole_number(b) + k_times + whole_number(h), shape::Rect{b, h}};
    }
    if (const auto* c = std::get_if<shape::Circle>(&s.shape)) {
        const double d = c->d + 50.0;
        if (d > 2500.0) return std::nullopt;
        const std::string pre = prefix.empty() ? "KB" : std::string(prefix);
        return SectionProposal{pre + " D" + whole_number(d), shape::Circle{d}};
    }
    return std::nullopt;
}

// Finds the least larger area twice in one pass, among all rows of the kind and among those
// sharing the section's first word. The second wins whenever it exists, even if the first is
// lighter. On equal areas the earlier row stays, since the comparison is strict.
std::optional<SectionProposal> upsize_steel(const FrameSection& s) {
    const double a0 = section_props(s).a;
    const std::string_view word = first_word(s.name);
    const int kind = match_kind(s.shape);
    // Held in a local because `best` and `best_same` point into it until the proposal is built.
    const std::vector<SteelProfile> library = steel_profile_library();
    const SteelProfile* best = nullptr;
    const SteelProfile* best_same = nullptr;
    for (const SteelProfile& row : library) {
        // The factor 1.0001 keeps rounding from offering a profile of the same area as a larger
        // one.
        if (match_kind(row.shape) != kind || !(shape_area(row.shape) > 1.0001 * a0)) continue;
        const auto smaller = [&](const SteelProfile* b) { return !b || shape_area(row.shape) < shape_area(b->shape); };
        if (smaller(best)) best = &row;
        if (!word.empty() && first_word(row.name) == word && smaller(best_same)) best_same = &row;
    }
    const SteelProfile* pick = best_same ? best_same : best;
    if (!pick) return std::nullopt;
    return SectionProposal{pick->name, pick->shape};
}

std::optional<SectionProposal> upsize_timber(const FrameSection& s) {
    const auto* r = std::get_if<shape::Rect>(&s.shape);
    if (!r) return std::nullopt;
    // The sides are sorted, so 60×120 and 120×60 find the same row, and the proposal has its
    // smaller side in b. Half a millimetre of tolerance absorbs rounding. For 60×120 the row {60,
    // 120} has no larger area, so {60, 150} is taken and named in centimetres, "Kayu 6/15".
    const double lo = std::min(r->b, r->h), hi = std::max(r->b, r->h);
    for (const TimberSize& t : k_timber_ladder)
        if (t.b >= lo - 0.5 && t.h >= hi - 0.5 && t.b * t.h > 1.0001 * r->b * r->h)
            return SectionProposal{"Kayu " + whole_number(t.b / 10.0) + "/" + whole_number(t.h / 10.0),
                                   shape::Rect{t.b, t.h}};
    return std::nullopt;
}

}  // namespace

// The result is a view into `name` and must not outlive it.
std::string_view first_word(std::string_view name) {
    std::size_t a = 0;
    while (a < name.size() && ascii_space(name[a])) ++a;
    std::size_t b = a;
    while (b < name.size() && !ascii_space(name[b])) ++b;
    return name.substr(a, b - a);
}

std::optional<SectionProposal> upsize_section(const Project& p, std::size_t section, Role role) {
    if (section >= p.sections.size()) return std::nullopt;
    const FrameSection& s = p.sections[section];
    if (s.material >= p.materials.size()) return std::nullopt;
    const Material& m = p.materials[s.material];
    const std::string_view word = first_word(s.name);
    // A word with digits is no prefix: "K1 400×400" as a column goes on as "K 450×450", while
    // "Kolom 400×400" keeps "Kolom".
    const std::string_view prefix = all_letters(word) ? word : std::string_view();
    switch (m.kind) {
        case MaterialKind::Concrete:
            return upsize_concrete(s, prefix, role);
        case MaterialKind::Steel:
            return is_cold_formed(m.name) ? std::nullopt : upsize_steel(s);
        case MaterialKind::Timber:
            return upsize_timber(s);
        default:
            return std::nullopt;
    }
}

// The limit is captured by value, so the test can outlive the call. The 0.999 leaves a margin: for
// a limit of 8.34 it gives 8.332, and a flange of 200 / (2 · 12) = 8.333 fails. `flange` matters
// for I-shapes only, and a thickness of zero fails before it can divide.
ShapeTest compact_within(double limit, bool flange) {
    return [limit, flange](const Shape& s) {
        const double lim = 0.999 * limit;
        if (const auto* i = std::get_if<shape::IShape>(&s)) {
            if (flange) return i->tf > 0.0 && i->bf / (2.0 * i->tf) <= lim;
            return i->tw > 0.0 && (i->h - 2.0 * i->tf) / i->tw <= lim;
        }
        if (const auto* pi = std::get_if<shape::Pipe>(&s)) return pi->t > 0.0 && pi->d / pi->t <= lim;
        if (const auto* b = std::get_if<shape::Box>(&s))
            return b->t > 0.0 && (std::max(b->h, b->b) - 3.0 * b->t) / b->t <= lim;
        return false;
    };
}

ShapeTest area_above(double a0) {
    return [a0](const Shape& s) { return shape_area(s) > a0; };
}

std::optional<SectionProposal> next_library_section(const FrameSection& section, const ShapeTest& test) {
    const double a0 = section_props(section).a;
    const std::string_view word = first_word(section.name);
    std::vector<SteelProfile> rows;
    // `test` runs last, so it sees only shapes of the section's own variant with a larger area.
    for (SteelProfile& row : steel_profile_library())
        if (row.shape.index() == section.shape.index() && shape_area(row.shape) > 1.0001 * a0 && test(row.shape))
            rows.push_back(std::move(row));
    // Names sharing the first word come before all others, then the smaller area; the stable sort
    // leaves ties in library order.
    std::stable_sort(rows.begin(), rows.end(), [&](const SteelProfile& a, const SteelProfile& b) {
        const bool sa = !word.empty() && first_word(a.name) == word, sb = !word.empty() && first_word(b.name) == word;
        if (sa != sb) return sa;
        return shape_area(a.shape) < shape_area(b.shape);
    });
    if (rows.empty()) return std::nullopt;
    return SectionProposal{rows.front().name, rows.front().shape};
}

std::size_t find_matching_section(Project& p, std::size_t base, const std::string& name, const Shape& shape) {
    // A copy, not a reference: the push_back below may move the sections in memory. An index out
    // of range throws here.
    const FrameSection b = p.sections.at(base);
    for (std::size_t k = 0; k < p.sections.size(); ++k) {
        const FrameSection& s = p.sections[k];
        if (s.name == name && s.material == b.material && same_shape(s.shape, shape)) return k;
    }
    FrameSection n = b;
    n.shape = shape;
    n.name = name;
    const bool taken =
        std::any_of(p.sections.begin(), p.sections.end(), [&](const FrameSection& s) { return s.name == name; });
    // Reached when the name belongs to a section of another material or shape, so the material's
    // name is added to tell the two apart.
    if (taken)
        n.name = name + " (" + (b.material < p.materials.size() ? p.materials[b.material].name : std::string()) + ")";
    p.sections.push_back(std::move(n));
    return p.sections.size() - 1;
}

}  // namespace tavik
