/*
 * Gives the model's types their text: name tables for the enums, names for the variant
 * alternatives, the shortest decimal form of a number, and the built-in list of steel profiles.
 * Names are found by position, so the order of a table is part of its meaning. The profile names
 * are put together by dims_name, which formats through shortest_decimal, so a change to the number
 * format changes the names of the profiles too.
 */
#include "types.hpp"

#include <charconv>
#include <initializer_list>

namespace tavik {

namespace {

// These tables hold names only, so a name is tied to its enumerator by position alone: keep them
// in the order of the enum and do not sort them. The stated size guards one way only, as too many
// names fail to compile while too few leave empty names at the end.
constexpr std::array<std::string_view, 4> k_material_kind{"Concrete", "Steel", "Other", "Timber"};
constexpr std::array<std::string_view, 4> k_role{"Auto", "Column", "Beam", "Bracing"};
constexpr std::array<std::string_view, 2> k_rebar_mode{"Design", "Check"};
constexpr std::array<std::string_view, 5> k_area_kind{"Slab", "Deck", "Roof", "Panel", "Wall"};
constexpr std::array<std::string_view, 2> k_distribution{"TwoWay", "OneWay"};
constexpr std::array<std::string_view, 9> k_case_kind{"Dead",  "SuperDead", "Live",
                                                      "RoofLive", "Fluid", "Wind",
                                                      "Quake", "Other", "Rain"};
constexpr std::array<std::string_view, 7> k_load_dir{"Local1",  "Local2",  "Local3", "GlobalX",
                                                     "GlobalY", "GlobalZ", "Gravity"};
constexpr std::array<std::string_view, 4> k_combo_type{"Linear", "Envelope", "AbsSum", "Srss"};
constexpr std::array<std::string_view, 3> k_combo_purpose{"Strength", "Service", "Overstrength"};
constexpr std::array<std::string_view, 5> k_site_class{"SA", "SB", "SC", "SD", "SE"};
constexpr std::array<std::string_view, 4> k_risk{"I", "II", "III", "IV"};
constexpr std::array<std::string_view, 3> k_exposure{"B", "C", "D"};
constexpr std::array<std::string_view, 2> k_units{"SI", "MKS"};

}  // namespace

// The spans point at constants that live as long as the program, so a caller may keep them.
template <> std::span<const std::string_view> enum_names<MaterialKind>() { return k_material_kind; }
template <> std::span<const std::string_view> enum_names<Role>() { return k_role; }
template <> std::span<const std::string_view> enum_names<RebarMode>() { return k_rebar_mode; }
template <> std::span<const std::string_view> enum_names<AreaKind>() { return k_area_kind; }
template <> std::span<const std::string_view> enum_names<Distribution>() { return k_distribution; }
template <> std::span<const std::string_view> enum_names<CaseKind>() { return k_case_kind; }
template <> std::span<const std::string_view> enum_names<LoadDir>() { return k_load_dir; }
template <> std::span<const std::string_view> enum_names<ComboType>() { return k_combo_type; }
template <> std::span<const std::string_view> enum_names<ComboPurpose>() { return k_combo_purpose; }
template <> std::span<const std::string_view> enum_names<SiteClass>() { return k_site_class; }
template <> std::span<const std::string_view> enum_names<RiskCategory>() { return k_risk; }
template <> std::span<const std::string_view> enum_names<Exposure>() { return k_exposure; }
template <> std::span<const std::string_view> enum_names<Units>() { return k_units; }

// The codes do not follow paper size: 1 is A3 and 2 is A2. A code outside 0 to 2 gives "?" instead
// of failing.
std::string_view paper_text(std::uint8_t paper) {
    switch (paper) {
        case 0: return "A1";
        case 1: return "A3";
        case 2: return "A2";
        default: return "?";
    }
}

std::string_view shape_variant_name(const Shape& s) {
    static constexpr std::array<std::string_view, 9> names{
        "Rect", "Circle", "IShape", "Pipe", "Box", "Channel", "Angle", "Tee", "General"};
    // Stops the build when an alternative is added or removed without its name. It does not notice
    // two alternatives changing places, so the names must be kept in the variant's order by hand.
    static_assert(std::variant_size_v<Shape> == names.size());
    return names[s.index()];
}

std::string_view term_variant_name(const ComboTerm& t) {
    static constexpr std::array<std::string_view, 3> names{"Case", "Combo", "Spectral"};
    static_assert(std::variant_size_v<ComboTerm> == names.size());
    return names[t.index()];
}

const std::string& term_name(const ComboTerm& t) {
    // The explicit return type matters: without it the lambda would return a copy, and the
    // function a reference to a dead temporary. The reference points into `t`, so it holds only
    // while `t` lives and keeps the same alternative. An alternative without a std::string `name`
    // does not compile.
    return std::visit([](const auto& v) -> const std::string& { return v.name; }, t);
}

// ---------------------------------------------------------------- steel profile library

std::string shortest_decimal(double v) {
    char buf[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // whatever the locale: 150.0 gives "150" and 5.5 gives "5.5". The fixed format keeps exponents
    // out, so a huge value such as 1e100 needs more than the 64 characters and ends as "?".
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return "?";
    return std::string(buf, r.ptr);
}

namespace {

// This is the multiplication sign, not the letter x, so a profile name typed with a plain x does
// not compare equal.
const char* const k_times = "\u00d7";

// The prefix brings its own trailing space: "WF " with 200, 100, 5.5, 8 gives "WF 200×100×5.5×8".
std::string dims_name(std::string_view prefix, std::initializer_list<double> dims) {
    std::string s(prefix);
    bool first = true;
    for (double d : dims) {
        if (!first) s += k_times;
        s += shortest_decimal(d);
        first = false;
    }
    return s;
}

}  // namespace

std::vector<SteelProfile> steel_profile_library() {
    using namespace shape;
    std::vector<SteelProfile> rows;
    // The sum of the six tables below: 16 + 13 + 6 + 9 + 12 + 9. It only spares reallocations, so
    // a stale total would not change the result.
    rows.reserve(65);

    // WF: listed order, not sorted by size.
    const std::array<std::array<double, 4>, 16> wf{{{150, 75, 5, 7},      {200, 100, 5.5, 8},
                                                    {250, 125, 6, 9},     {300, 150, 6.5, 9},
                                                    {350, 175, 7, 11},    {400, 200, 8, 13},
                                                    {450, 200, 9, 14},    {500, 200, 10, 16},
                                                    {600, 200, 11, 17},   {588, 300, 12, 20},
                                                    {700, 300, 13, 24},   {800, 300, 14, 26},
                                                    {400, 300, 10, 16},   {440, 300, 11, 18},
                                                    {488, 300, 11, 18},   {900, 300, 16, 28}}};
    for (const auto& d : wf)
        rows.push_back({IShape{d[0], d[1], d[2], d[3]}, "WF", dims_name("WF ", {d[0], d[1], d[2], d[3]})});

    // The row count in an array's type has to match its list. A count left too high fills the rest
    // with zeros, and the loop would turn those into profiles of zero size.
    const std::array<std::array<double, 4>, 13> hb{{{100, 100, 6, 8},    {125, 125, 6.5, 9},
                                                    {150, 150, 7, 10},   {175, 175, 7.5, 11},
                                                    {200, 200, 8, 12},   {250, 250, 9, 14},
                                                    {300, 300, 10, 15},  {350, 350, 12, 19},
                                                    {400, 400, 13, 21},  {414, 405, 18, 28},
                                                    {428, 407, 20, 35},  {458, 417, 30, 50},
                                                    {498, 432, 45, 70}}};
    // WF and H rows are both IShape, so the shape does not tell the two families apart; the family
    // text does. That text and the prefix of the name are separate strings, here "H-Beam" and "H
    // ".
    for (const auto& d : hb)
        rows.push_back({IShape{d[0], d[1], d[2], d[3]}, "H-Beam", dims_name("H ", {d[0], d[1], d[2], d[3]})});

    const std::array<std::array<double, 4>, 6> unp{{{100, 50, 5, 7.5},  {125, 65, 6, 8},
                                                    {150, 75, 6.5, 10}, {200, 80, 7.5, 11},
                                                    {250, 90, 9, 13},   {300, 90, 9, 13}}};
    for (const auto& d : unp)
        rows.push_back({Channel{d[0], d[1], d[2], d[3]}, "UNP", dims_name("UNP ", {d[0], d[1], d[2], d[3]})});

    // Only equal-leg angles are listed, so a row holds the leg once and the thickness: {50, 5}
    // becomes Angle{50, 50, 5}, named "L 50×50×5".
    const std::array<std::array<double, 2>, 9> angles{{{40, 4},   {50, 5},   {60, 6},
                                                       {70, 7},   {80, 8},   {90, 9},
                                                       {100, 10}, {120, 12}, {150, 15}}};
    for (const auto& d : angles)
        rows.push_back({Angle{d[0], d[0], d[1]}, "Siku (L)", dims_name("L ", {d[0], d[0], d[1]})});

    // The diameter alone does not identify a pipe, since 114.3 is listed with both 4.5 and 6; the
    // name carries both numbers.
    const std::array<std::array<double, 2>, 12> pipes{{{48.6, 2.8},  {60.5, 3.2},  {76.3, 3.2},
                                                       {89.1, 3.2},  {101.6, 4},   {114.3, 4.5},
                                                       {114.3, 6},   {139.8, 4.5}, {165.2, 5},
                                                       {216.3, 6},   {267.4, 6.6}, {318.5, 6.9}}};
    for (const auto& d : pipes)
        rows.push_back({Pipe{d[0], d[1]}, "Pipa", dims_name("Pipe ", {d[0], d[1]})});

    // Square sections come first and rectangular ones after them, so this list is not in order of
    // size either.
    const std::array<std::array<double, 3>, 9> boxes{{{50, 50, 2.3},   {75, 75, 3.2},
                                                      {100, 100, 4},   {125, 125, 4.5},
                                                      {150, 150, 6},   {200, 200, 8},
                                                      {100, 50, 3.2},  {150, 100, 4.5},
                                                      {200, 100, 6}}};
    for (const auto& d : boxes)
        rows.push_back({Box{d[0], d[1], d[2]}, "Box/Hollow", dims_name("Box ", {d[0], d[1], d[2]})});

    return rows;
}

}  // namespace tavik
