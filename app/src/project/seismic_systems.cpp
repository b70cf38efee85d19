/*
 * Turns a seismic system label into the facts and coefficients kept in the settings. A label that
 * equals a table name takes its traits from that row, and any other text has its traits read from
 * its words. Setting a label leaves the coefficients alone, while applying a row overwrites them
 * together with the label, kind and traits.
 */
#include "project/seismic_systems.hpp"

#include "base/text.hpp"
#include "project/types.hpp"

#include <algorithm>
#include <utility>

namespace tavik {

namespace {

bool has(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// A family matches when the name holds one of `any` (empty entries unused) and, when given, also `with`.
struct FamilyWords {
    HeightLimitFamily family;
    std::array<std::string_view, 3> any;
    std::string_view with;
};
// The material word separates families that share an abbreviation: "srpmm" with "beton" is the
// concrete frame, with "baja" the steel one. With neither word, "srpmm" matches no family.
constexpr std::array<FamilyWords, k_n_height_limit_families> k_family_words{{
    {HeightLimitFamily::SpecialMomentFrame, {"srpmk", "", ""}, ""},
    {HeightLimitFamily::IntermediateConcreteFrame, {"srpmm", "", ""}, "beton"},
    {HeightLimitFamily::OrdinaryConcreteFrame, {"srpmb", "", ""}, "beton"},
    {HeightLimitFamily::IntermediateSteelFrame, {"srpmm", "", ""}, "baja"},
    {HeightLimitFamily::BracedFrameOrSpecialWall, {"srbe", "srbkk", "dinding geser beton khusus"}, ""},
}};

}  // namespace

const SeismicSystemRow* seismic_system_row(SeismicSystem s) {
    const auto i = std::size_t(s);
    // Other is the enum value just past the last row, so the bounds test gives it a null pointer.
    return i < k_seismic_systems.size() ? &k_seismic_systems[i] : nullptr;
}

SeismicSystem seismic_system_of(std::string_view label) {
    for (const SeismicSystemRow& row : k_seismic_systems)
        if (label == row.name) return row.system;
    return SeismicSystem::Other;
}

SeismicSystemTraits label_traits(std::string_view label) {
    const std::string lower = ascii_lower(label);
    SeismicSystemTraits t;
    t.moment_frame = has(label, "SRPM");
    t.concrete = has(lower, "beton");
    t.steel = has(lower, "baja");
    for (const FamilyWords& f : k_family_words) {
        const bool any =
            std::any_of(f.any.begin(), f.any.end(), [&](std::string_view w) { return !w.empty() && has(lower, w); });
        if (any && (f.with.empty() || has(lower, f.with))) {
            t.family = f.family;
            break;
        }
    }
    // The dual test comes first because a dual label can also hold "dinding" and "SRPM", as the
    // table's own dual row does, and would otherwise count as walls.
    t.elements = has(lower, "ganda")                          ? LateralElements::FrameWithWalls
                 : has(lower, "dinding")                      ? LateralElements::Walls
                 : has(lower, "srb") || has(lower, "bresing") ? LateralElements::Braces
                 : t.moment_frame                             ? LateralElements::Frame
                                                              : LateralElements::Unknown;
    return t;
}

void set_seismic_label(SeismicSettings& s, std::string label) {
    s.system_kind = seismic_system_of(label);
    const SeismicSystemRow* row = seismic_system_row(s.system_kind);
    s.system_traits = row ? row->traits : label_traits(label);
    // Moved last, since the lookups above still read the label.
    s.system = std::move(label);
}

void apply_seismic_system(SeismicSettings& s, const SeismicSystemRow& row) {
    s.system = row.name;
    s.system_kind = row.system;
    s.system_traits = row.traits;
    s.input.r = row.r;
    s.input.omega0 = row.omega0;
    s.input.cd = row.cd;
    s.input.ct = row.ct;
    s.input.x = row.x;
}

}  // namespace tavik
