// The roof dialog's tables: coverings, framings and roof forms with their loads.
#include "design/ductility.hpp"
#include "wizard/wizard.hpp"
#include "wizard/wizard_kit.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "analysis/roof.hpp"
#include "base/format.hpp"
#include "project/types.hpp"
#include "seismic.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <set>
#include <unordered_set>

namespace tavik {

using namespace wizard_kit;

// ================================================================ roof tables

namespace {
// Rows are chosen by position: the roof truss reads q from the row at w.roof_covering, limited to
// 10, the last of the eleven. Reordering rows changes what a stored index means, and a new row
// stays out of reach there until that limit is raised.
constexpr RoofTableRow k_coverings[] = {
    {"Genteng tanah liat/keramik + reng + usuk", 0.5},
    {"Genteng beton + reng + usuk", 0.6},
    {"Genteng metal pasir", 0.08},
    {"Spandek / zincalume 0,35\u20130,45 mm", 0.05},
    {"Seng gelombang BJLS-25", 0.1},
    {"Fiber semen gelombang 5 mm", 0.11},
    {"Sirap kayu + reng + usuk", 0.4},
    {"Sirap aspal (bitumen) + multipleks 12 mm", 0.18},
    {"uPVC / ASA", 0.06},
    {"Polikarbonat", 0.03},
    {"Lainnya (isi manual)", 0.0},
};
// The framing field of a truss material is an index into this table, so the order of the rows
// matters here too.
constexpr RoofTableRow k_framings[] = {
    {"Baja ringan (kuda-kuda + reng)", 0.1},
    {"Kayu (kuda-kuda + gording)", 0.15},
    {"Baja profil (WF/CNP + gording)", 0.25},
    {"Lainnya (isi manual)", 0.0},
};
constexpr std::string_view k_roof_forms[] = {"Pelana (gable)", "Perisai / limasan (hip)",
                                             "Sandar / setengah kuda-kuda (mono)"};
}  // namespace

std::span<const RoofTableRow> roof_coverings() { return k_coverings; }
std::span<const RoofTableRow> roof_framings() { return k_framings; }
// Stops the build when a material row points past the last framing, for instance after a framing
// row is removed.
static_assert(std::ranges::all_of(k_truss_materials,
                                  [](const TrussMaterialRow& m) { return m.framing < std::size(k_framings); }));

// An index past the end gives the last material, so the reference is valid for any argument.
const TrussMaterialRow& truss_material_row(std::size_t material) {
    return k_truss_materials[std::min(material, std::size(k_truss_materials) - 1)];
}
// The limit 2 is the last index of k_roof_forms and must follow its length; form 7 reads as the
// mono roof.
std::string_view roof_form_name(std::size_t form) { return k_roof_forms[std::min<std::size_t>(form, 2)]; }

}  // namespace tavik
