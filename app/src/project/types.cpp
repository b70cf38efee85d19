/*
 * Supplies the non-inline functions behind the project document: enumeration texts, section
 * properties for a shape, the grouping of designed members into named types, and the built-in
 * steel profile table. Enumeration names sit in tables indexed by the enum value, and shapes and
 * combination terms are dispatched through `std::variant`. For member types, beam and column rows
 * get a key of section and first design group; the keys are sorted and named, then each key's rows
 * are folded into one envelope. Steel rows take a simpler path, by section alone. Nothing here
 * keeps mutable state between calls.
 */
#include "project/types.hpp"
#include "project/fields.hpp"
#include "project/names.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <compare>
#include <cstdio>
#include <initializer_list>
#include <limits>

namespace tavik {

namespace {

// In these tables the position is the enum's numeric value: `enum_text` indexes with the value and
// `enum_from_text` casts the found position back. An entry must therefore stand where its
// enumerator stands, and a new one needs the array size raised too. Here "Timber" is 3 and follows
// "Other", so the list is not a tidy one with the catch-all last.
constexpr std::array<std::string_view, 4> k_material_kind{"Concrete", "Steel", "Other", "Timber"};
constexpr std::array<std::string_view, 4> k_role{"Auto", "Column", "Beam", "Bracing"};
constexpr std::array<std::string_view, 2> k_rebar_mode{"Design", "Check"};
constexpr std::array<std::string_view, 5> k_area_kind{"Slab", "Deck", "Roof", "Panel", "Wall"};
constexpr std::array<std::string_view, 2> k_distribution{"TwoWay", "OneWay"};
// "Other" is 7 and "Rain" is 8; moving "Other" to the end would swap the texts of those two
// values.
constexpr std::array<std::string_view, 9> k_case_kind{"Dead", "SuperDead", "Live",  "RoofLive", "Fluid",
                                                      "Wind", "Quake",     "Other", "Rain"};
constexpr std::array<std::string_view, 7> k_load_dir{"Local1",  "Local2",  "Local3", "GlobalX",
                                                     "GlobalY", "GlobalZ", "Gravity"};
constexpr std::array<std::string_view, 4> k_combo_type{"Linear", "Envelope", "AbsSum", "Srss"};
constexpr std::array<std::string_view, 3> k_combo_purpose{"Strength", "Service", "Overstrength"};
constexpr std::array<std::string_view, 5> k_site_class{"SA", "SB", "SC", "SD", "SE"};
constexpr std::array<std::string_view, 4> k_risk{"I", "II", "III", "IV"};
constexpr std::array<std::string_view, 3> k_exposure{"B", "C", "D"};
constexpr std::array<std::string_view, 2> k_units{"SI", "MKS"};

}  // namespace

// Each specialization returns a view of a namespace-scope constant, so the span stays valid for
// the whole run and the caller owns nothing. The size of the span is what bounds the lookups in
// `enum_text` and `enum_from_text`.
template <>
std::span<const std::string_view> enum_names<MaterialKind>() {
    return k_material_kind;
}
template <>
std::span<const std::string_view> enum_names<Role>() {
    return k_role;
}
template <>
std::span<const std::string_view> enum_names<RebarMode>() {
    return k_rebar_mode;
}
template <>
std::span<const std::string_view> enum_names<AreaKind>() {
    return k_area_kind;
}
template <>
std::span<const std::string_view> enum_names<Distribution>() {
    return k_distribution;
}
template <>
std::span<const std::string_view> enum_names<CaseKind>() {
    return k_case_kind;
}
template <>
std::span<const std::string_view> enum_names<LoadDir>() {
    return k_load_dir;
}
template <>
std::span<const std::string_view> enum_names<ComboType>() {
    return k_combo_type;
}
template <>
std::span<const std::string_view> enum_names<ComboPurpose>() {
    return k_combo_purpose;
}
template <>
std::span<const std::string_view> enum_names<SiteClass>() {
    return k_site_class;
}
template <>
std::span<const std::string_view> enum_names<RiskCategory>() {
    return k_risk;
}
template <>
std::span<const std::string_view> enum_names<Exposure>() {
    return k_exposure;
}
template <>
std::span<const std::string_view> enum_names<Units>() {
    return k_units;
}

// The codes do not follow sheet size: 1 is A3 and 2 is A2. A code above 2 gives "?" instead of
// failing.
std::string_view paper_text(std::uint8_t paper) {
    switch (paper) {
        case 0:
            return "A1";
        case 1:
            return "A3";
        case 2:
            return "A2";
        default:
            return "?";
    }
}

// `index()` is the position of the held alternative, so the name table must keep the order in
// which `Shape` lists its alternatives.
std::string_view shape_variant_name(const Shape& s) { return k_shape_names[s.index()]; }

std::string_view term_variant_name(const ComboTerm& t) { return k_term_names[t.index()]; }

// The reference points into `t` itself, so it must not outlive the term or a change of its held
// alternative. The lambda spells out its return type because plain `auto` would return a copy, and
// the reference to it would dangle.
const std::string& term_name(const ComboTerm& t) {
    return std::visit([](const auto& v) -> const std::string& { return v.name; }, t);
}

// ---------------------------------------------------------------- section properties

namespace {

// One overload per alternative of `Shape`; adding an alternative without a matching overload stops
// `std::visit` from compiling. Arguments go to the `fea` helpers in mm. Their order differs: the
// rectangle passes width before depth, the others start with the depth.
struct ShapePropsVisitor {
    SectionProps operator()(const shape::Rect& s) const { return fea::rect_props(s.b, s.h); }
    SectionProps operator()(const shape::IShape& s) const { return fea::i_shape_props(s.h, s.bf, s.tw, s.tf); }
    SectionProps operator()(const shape::Box& s) const { return fea::box_props(s.h, s.b, s.t); }
    SectionProps operator()(const shape::Channel& s) const { return fea::channel_props(s.h, s.b, s.tw, s.tf); }
    SectionProps operator()(const shape::Angle& s) const { return fea::angle_props(s.h, s.b, s.t); }
    SectionProps operator()(const shape::Tee& s) const { return fea::tee_props(s.h, s.b, s.tw, s.tf); }
    SectionProps operator()(const shape::Circle& s) const {
        // Solid circle; the moduli follow π·r³/4 directly, so a zero diameter gives 0.
        const double r = s.d / 2.0;
        // Worked in mm and converted to metres at the end, with 1e-6 for areas, 1e-9 for moduli
        // and 1e-12 for second moments. For d = 400, r is 200, `a` is about 125664 mm² and is
        // stored as 0.1257 m², and `w` is about 6.283e6 mm³, stored as 6.283e-3 m³.
        const double a = M_PI * r * r;
        const double i = M_PI * r * r * r * r / 4.0;
        const double w = M_PI * r * r * r / 4.0;
        SectionProps p;
        p.a = a * 1e-6;
        p.i33 = p.i22 = i * 1e-12;
        // For a circular section the torsion constant is the polar second moment, twice the
        // bending one.
        p.j = 2.0 * i * 1e-12;
        p.as2 = p.as3 = 0.9 * a * 1e-6;
        p.s33 = p.s22 = w * 1e-9;
        p.depth = p.width = s.d * 1e-3;
        return p;
    }
    SectionProps operator()(const shape::Pipe& s) const {
        // The inside diameter loses the wall on both sides. The constants below are π/4 and π/64.
        // For 114.3 × 4.5, `di` is 105.3 and the area about 1552 mm², stored as 1.552e-3 m².
        const double di = s.d - 2.0 * s.t;
        const double a = 0.7853981633974483 * (s.d * s.d - di * di);
        const double i = 0.04908738521234052 * (s.d * s.d * s.d * s.d - di * di * di * di);
        SectionProps p;
        p.a = a * 1e-6;
        p.i33 = p.i22 = i * 1e-12;
        p.j = 2.0 * p.i33;
        p.as2 = p.as3 = 0.5 * p.a;
        p.s33 = p.s22 = p.i33 / (s.d * 1e-3 / 2.0);
        p.depth = p.width = s.d * 1e-3;
        return p;
    }
    SectionProps operator()(const shape::General& s) const {
        SectionProps p;
        // The entered properties are in cm² and cm⁴, hence 1e-4 and 1e-8, while the outline `h`
        // and `b` are in mm.
        p.a = s.a_cm2 * 1e-4;
        p.i33 = s.i33_cm4 * 1e-8;
        p.i22 = s.i22_cm4 * 1e-8;
        p.j = s.j_cm4 * 1e-8;
        p.as2 = p.as3 = 0.0;
        // 0.0005 × h is half the depth in metres, so h = 300 divides by 0.15. The outline may be
        // left at 0, and the guard then gives a modulus of 0 instead of dividing by zero.
        p.s33 = s.h > 0.0 ? p.i33 / (0.0005 * s.h) : 0.0;
        p.s22 = s.b > 0.0 ? p.i22 / (0.0005 * s.b) : 0.0;
        p.depth = s.h * 1e-3;
        p.width = s.b * 1e-3;
        return p;
    }
};

}  // namespace

SectionProps shape_props(const Shape& s) { return std::visit(ShapePropsVisitor{}, s); }
SectionProps section_props(const FrameSection& s) { return shape_props(s.shape); }

// ---------------------------------------------------------------- member types

namespace {

// Largest ratio in the IEEE total order; the later record wins a tie.
template <class Row>
std::size_t governing_row(std::span<const Row> rows, const std::vector<std::size_t>& members) {
    // `members` must not be empty, since `front()` has no fallback. The entries are positions in
    // `rows`, not frame indices.
    std::size_t best = members.front();
    for (std::size_t k : members) {
        const double a = rows[k].ratio, b = rows[best].ratio;
        // `strong_order` also ranks not-a-number: a positive NaN stands above infinity, so a
        // member with such a ratio governs its type instead of being dropped. With `>=`, ratios
        // 0.80, 0.95, 0.95 select the third row.
        if (std::strong_order(a, b) >= 0) best = k;
    }
    return best;
}

// A frame may be in several design groups; the one with the lowest index wins, so the order of
// `p.groups` decides its type. Groups without the design flag are ignored.
std::optional<std::size_t> first_design_group(const Project& p, std::size_t frame) {
    for (std::size_t g = 0; g < p.groups.size(); ++g)
        if (p.groups[g].design && p.groups[g].frames.count(frame)) return g;
    return std::nullopt;
}

// Keys in first-seen order, then sorted: ungrouped by section, then by group and section.
template <class Row>
std::vector<TypeKey> sorted_keys(const Project& p, std::span<const Row> rows, std::vector<TypeKey>& row_keys) {
    std::vector<TypeKey> keys;
    row_keys.clear();
    for (const Row& r : rows) {
        const TypeKey k{r.section, first_design_group(p, r.frame)};
        // One entry per row, duplicates included, so that `row_keys[r]` belongs to `rows[r]`.
        // `group_types` relies on this to avoid searching the groups again.
        row_keys.push_back(k);
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const TypeKey& a, const TypeKey& b) {
        // Keys as (section, group): (2, none), (0, 1), (1, none) come out as (1, none), (2, none),
        // (0, 1). This order fixes the numbers of the ungrouped types, so changing it renames
        // them.
        if (a.group.has_value() != b.group.has_value()) return !a.group.has_value();
        if (a.group && *a.group != *b.group) return *a.group < *b.group;
        return a.section < b.section;
    });
    return keys;
}

// Turns an untouched infinity seed, meaning that no positive spacing was found, into 0.
double smallest_positive_or_zero(double current) { return std::isfinite(current) ? current : 0.0; }

// Calls `make` once per distinct key, in sorted order, with the finished name, the key and the
// positions of its rows. Those positions ascend and are never empty, which `governing_row` needs.
template <class Row, class Make>
void group_types(const Project& p, std::span<const Row> rows, std::string_view prefix, Make make) {
    std::vector<TypeKey> row_keys;
    const std::vector<TypeKey> keys = sorted_keys(p, rows, row_keys);
    std::size_t n = 0;
    for (const TypeKey& key : keys) {
        std::vector<std::size_t> members;  // row positions
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].section == key.section && row_keys[r] == key) members.push_back(r);
        if (members.empty()) continue;
        // The keys are distinct, so for a design group this counts its different sections. With
        // two or more, the group name alone would be shared by several types, and `type_name` adds
        // the section.
        const auto same_group =
            std::count_if(keys.begin(), keys.end(), [&](const TypeKey& k) { return k.group == key.group; });
        std::string name = type_name(p, prefix, n, key, key.group && same_group >= 2);
        // Only ungrouped types use up a number. The name is built first because `type_name`
        // expects the count before this type and adds 1 itself.
        if (!key.group) ++n;
        make(std::move(name), key, members);
    }
}

}  // namespace

MemberTypes design_types(const Project& p, std::span<const BeamTypeRow> beams, std::span<const ColumnTypeRow> columns,
                         std::span<const SteelTypeRow> steel) {
    MemberTypes out;
    constexpr double inf = std::numeric_limits<double>::infinity();

    group_types(p, beams, "B", [&](std::string name, const TypeKey& key, const std::vector<std::size_t>& members) {
        BeamType t;
        t.name = std::move(name);
        for (std::size_t r : members) t.members.push_back(beams[r].frame);
        // The governing member supplies the zone list, the labels, the ratio and the diameters.
        // Bar counts and spacings are taken over all members, so a type can combine values from
        // different beams.
        const BeamTypeRow& gov = beams[governing_row(beams, members)];
        // Spacing starts at infinity so that the first positive value replaces it; starting at 0
        // would make `std::min` keep 0.
        for (const auto& z : gov.zones) t.zones.push_back(ZoneSummary{z.label, inf, 0, 0});
        // Zones are matched by position, not by label. Zones of a member beyond those of the
        // governing beam are left out, and a member with fewer zones contributes to the first ones
        // only.
        for (std::size_t r : members)
            for (std::size_t k = 0; k < beams[r].zones.size() && k < t.zones.size(); ++k) {
                const BeamZoneRow& z = beams[r].zones[k];
                ZoneSummary& s = t.zones[k];
                s.top_bars = std::max(s.top_bars, z.top_bars);
                s.bottom_bars = std::max(s.bottom_bars, z.bottom_bars);
                // A spacing of 0 means no stirrups were given, so it must not win as the smallest.
                if (z.stirrup_spacing > 0.0) s.stirrup_spacing = std::min(s.stirrup_spacing, z.stirrup_spacing);
            }
        for (auto& s : t.zones) s.stirrup_spacing = smallest_positive_or_zero(s.stirrup_spacing);
        // Applies only to the layout support, midspan, support. With 4 top and 2 bottom bars at
        // one end and 3 and 3 at the other, both ends get 4 and 3; the middle zone is unchanged.
        if (t.zones.size() == 3) {
            // Left and right supports are detailed alike.
            ZoneSummary& a = t.zones[0];
            ZoneSummary& b = t.zones[2];
            const std::uint32_t top = std::max(a.top_bars, b.top_bars);
            const std::uint32_t bottom = std::max(a.bottom_bars, b.bottom_bars);
            const double sp = std::min(a.stirrup_spacing, b.stirrup_spacing);
            a.top_bars = b.top_bars = top;
            a.bottom_bars = b.bottom_bars = bottom;
            a.stirrup_spacing = b.stirrup_spacing = sp;
        }
        t.section = key.section;
        t.governing = gov.frame;
        t.max_ratio = gov.ratio;
        t.bar_dia = gov.bar_dia;
        t.stirrup_dia = gov.stirrup_dia;
        out.beams.push_back(std::move(t));
    });

    group_types(p, columns, "K", [&](std::string name, const TypeKey& key, const std::vector<std::size_t>& members) {
        ColumnType t;
        t.name = std::move(name);
        // The two spacings are tracked apart from `t`, whose fields start at 0 and could not serve
        // as the start of a minimum.
        double s_in = inf, s_out = inf;
        for (std::size_t r : members) {
            const ColumnTypeRow& c = columns[r];
            t.members.push_back(c.frame);
            // The bar count is the largest of all members, while the bar and tie diameters below
            // come from the governing column alone.
            t.bar_count = std::max(t.bar_count, c.bar_count);
            if (c.spacing_in_lo > 0.0) s_in = std::min(s_in, c.spacing_in_lo);
            if (c.spacing_outside_lo > 0.0) s_out = std::min(s_out, c.spacing_outside_lo);
            if (c.lo > t.lo) t.lo = c.lo;  // NaN passes over
            if (std::fabs(c.pu) > t.max_pu) t.max_pu = std::fabs(c.pu);
        }
        t.spacing_in_lo = smallest_positive_or_zero(s_in);
        t.spacing_outside_lo = smallest_positive_or_zero(s_out);
        const ColumnTypeRow& gov = columns[governing_row(columns, members)];
        t.section = key.section;
        t.governing = gov.frame;
        t.max_ratio = gov.ratio;
        t.bar_dia = gov.bar_dia;
        t.tie_dia = gov.tie_dia;
        out.columns.push_back(std::move(t));
    });

    // Steel rows carry no section, so it is looked up through the frame. A row whose frame or
    // section index is out of range is dropped and appears in no type.
    std::vector<std::size_t> sections;
    for (const SteelTypeRow& r : steel)
        if (r.frame < p.frames.size() && p.frames[r.frame].section < p.sections.size())
            sections.push_back(p.frames[r.frame].section);
    std::sort(sections.begin(), sections.end());
    sections.erase(std::unique(sections.begin(), sections.end()), sections.end());
    for (std::size_t k = 0; k < sections.size(); ++k) {
        std::vector<std::size_t> members;
        // Only the frame index needs checking again: `sections` holds valid indices, so equality
        // proves the section valid. It also means each listed section has at least one member.
        for (std::size_t r = 0; r < steel.size(); ++r)
            if (steel[r].frame < p.frames.size() && p.frames[steel[r].frame].section == sections[k])
                members.push_back(r);
        SteelType t;
        // Numbers follow ascending section index and design groups play no part, so sections 2 and
        // 5 become S1 and S2.
        t.name = std::string("S").append(std::to_string(k + 1));
        for (std::size_t r : members) {
            t.members.push_back(steel[r].frame);
            if (steel[r].slenderness > t.max_slenderness) t.max_slenderness = steel[r].slenderness;
        }
        const SteelTypeRow& gov = steel[governing_row(steel, members)];
        t.section = sections[k];
        t.governing = gov.frame;
        t.max_ratio = gov.ratio;
        out.steel.push_back(std::move(t));
    }
    return out;
}

std::string type_name(const Project& p, std::string_view prefix, std::size_t n_before, const TypeKey& key,
                      bool group_has_several) {
    // A group index outside the project falls back to the numbered form instead of reading past
    // the list. With prefix "B" and two earlier ungrouped types the result is "B3".
    if (!key.group || *key.group >= p.groups.size()) return std::string(prefix) + std::to_string(n_before + 1);
    const std::string& g = p.groups[*key.group].name;
    if (!group_has_several) return g;
    const std::string sec = section_name(p, key.section);
    return g + " (" + sec + ")";
}

std::string format_index_ranges(std::span<const std::size_t> indices) {
    // Works on a copy shifted to 1-based numbers, so the input may be unsorted and hold
    // duplicates. Both sorting and removal of duplicates must precede the run search, which
    // compares neighbours only. Empty input gives an empty string.
    std::vector<std::size_t> n(indices.begin(), indices.end());
    for (auto& v : n) ++v;
    std::sort(n.begin(), n.end());
    n.erase(std::unique(n.begin(), n.end()), n.end());
    std::string out;
    for (std::size_t a = 0; a < n.size();) {
        std::size_t b = a;
        while (b + 1 < n.size() && n[b + 1] == n[b] + 1) ++b;
        if (!out.empty()) out += ", ";
        // A dash is used from three numbers up; a run of two is written as two numbers. For 1, 2,
        // 3, 5 the first run has a = 0 and b = 2 and gives "1–3", then `a` jumps to 3 and "5"
        // follows alone.
        if (b == a)
            out += std::to_string(n[a]);
        else if (b == a + 1)
            out += std::to_string(n[a]) + ", " + std::to_string(n[b]);
        else
            out += std::to_string(n[a]) + "\u2013" + std::to_string(n[b]);
        a = b + 1;
    }
    return out;
}

std::optional<std::string> design_type_name(const MemberTypes& types, std::size_t frame) {
    // Returns a pointer into `types` so that "not found" can be told apart from an empty name; the
    // text is copied only when the outer function returns it.
    const auto lists = [&](const auto& v) -> const std::string* {
        for (const auto& t : v)
            if (std::find(t.members.begin(), t.members.end(), frame) != t.members.end()) return &t.name;
        return nullptr;
    };
    if (const auto* s = lists(types.beams)) return *s;
    if (const auto* s = lists(types.columns)) return *s;
    if (const auto* s = lists(types.steel)) return *s;
    return std::nullopt;
}

// ---------------------------------------------------------------- steel profile library

std::string shortest_decimal(double v) {
    // Fixed notation writes out every digit, so very large or very small magnitudes can need more
    // than 64 characters. `to_chars` then reports an error and the result is "?".
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return "?";
    // `to_chars` writes no terminating zero, so the end has to come from `r.ptr`.
    return std::string(buf, r.ptr);
}

namespace {

const char* const k_times = "\u00d7";

// The prefix brings its own trailing space, and the sign goes between numbers only: "WF " with
// 300, 150, 6.5, 9 gives "WF 300×150×6.5×9".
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
    // 16 + 13 + 6 + 9 + 12 + 9 rows. The figure only saves reallocations, but it should follow the
    // tables when rows are added.
    rows.reserve(65);

    // WF: listed order, not sorted by size.
    const std::array<std::array<double, 4>, 16> wf{{{150, 75, 5, 7},
                                                    {200, 100, 5.5, 8},
                                                    {250, 125, 6, 9},
                                                    {300, 150, 6.5, 9},
                                                    {350, 175, 7, 11},
                                                    {400, 200, 8, 13},
                                                    {450, 200, 9, 14},
                                                    {500, 200, 10, 16},
                                                    {600, 200, 11, 17},
                                                    {588, 300, 12, 20},
                                                    {700, 300, 13, 24},
                                                    {800, 300, 14, 26},
                                                    {400, 300, 10, 16},
                                                    {440, 300, 11, 18},
                                                    {488, 300, 11, 18},
                                                    {900, 300, 16, 28}}};
    // The numbers fill `IShape` by position, as depth, flange width, web and flange thickness. The
    // same four build the name, so name and geometry cannot drift apart.
    for (const auto& d : wf)
        rows.push_back({IShape{d[0], d[1], d[2], d[3]}, "WF", dims_name("WF ", {d[0], d[1], d[2], d[3]})});

    const std::array<std::array<double, 4>, 13> hb{{{100, 100, 6, 8},
                                                    {125, 125, 6.5, 9},
                                                    {150, 150, 7, 10},
                                                    {175, 175, 7.5, 11},
                                                    {200, 200, 8, 12},
                                                    {250, 250, 9, 14},
                                                    {300, 300, 10, 15},
                                                    {350, 350, 12, 19},
                                                    {400, 400, 13, 21},
                                                    {414, 405, 18, 28},
                                                    {428, 407, 20, 35},
                                                    {458, 417, 30, 50},
                                                    {498, 432, 45, 70}}};
    for (const auto& d : hb)
        rows.push_back({IShape{d[0], d[1], d[2], d[3]}, "H-Beam", dims_name("H ", {d[0], d[1], d[2], d[3]})});

    const std::array<std::array<double, 4>, 6> unp{{{100, 50, 5, 7.5},
                                                    {125, 65, 6, 8},
                                                    {150, 75, 6.5, 10},
                                                    {200, 80, 7.5, 11},
                                                    {250, 90, 9, 13},
                                                    {300, 90, 9, 13}}};
    // Same column order as the I-shapes: depth, width, web, flange.
    for (const auto& d : unp)
        rows.push_back({Channel{d[0], d[1], d[2], d[3]}, "UNP", dims_name("UNP ", {d[0], d[1], d[2], d[3]})});

    const std::array<std::array<double, 2>, 9> angles{
        {{40, 4}, {50, 5}, {60, 6}, {70, 7}, {80, 8}, {90, 9}, {100, 10}, {120, 12}, {150, 15}}};
    // Equal-leg angles: the table holds leg and thickness, and the leg is used for both `h` and
    // `b`, so {50, 5} becomes "L 50×50×5".
    for (const auto& d : angles)
        rows.push_back({Angle{d[0], d[0], d[1]}, "Siku (L)", dims_name("L ", {d[0], d[0], d[1]})});

    const std::array<std::array<double, 2>, 12> pipes{{{48.6, 2.8},
                                                       {60.5, 3.2},
                                                       {76.3, 3.2},
                                                       {89.1, 3.2},
                                                       {101.6, 4},
                                                       {114.3, 4.5},
                                                       {114.3, 6},
                                                       {139.8, 4.5},
                                                       {165.2, 5},
                                                       {216.3, 6},
                                                       {267.4, 6.6},
                                                       {318.5, 6.9}}};
    // Outside diameter, then wall. The wall is needed in the name to keep it unique: 114.3 is
    // listed with both 4.5 and 6. The family text "Pipa" differs from the name prefix "Pipe ".
    for (const auto& d : pipes) rows.push_back({Pipe{d[0], d[1]}, "Pipa", dims_name("Pipe ", {d[0], d[1]})});

    const std::array<std::array<double, 3>, 9> boxes{{{50, 50, 2.3},
                                                      {75, 75, 3.2},
                                                      {100, 100, 4},
                                                      {125, 125, 4.5},
                                                      {150, 150, 6},
                                                      {200, 200, 8},
                                                      {100, 50, 3.2},
                                                      {150, 100, 4.5},
                                                      {200, 100, 6}}};
    // Depth comes before width, so the row {100, 50, 3.2} stands upright, with h = 100 and b = 50.
    for (const auto& d : boxes)
        rows.push_back({Box{d[0], d[1], d[2]}, "Box/Hollow", dims_name("Box ", {d[0], d[1], d[2]})});

    return rows;
}

}  // namespace tavik
