/*
 * Fills a project with its starting settings and library, and works out the constants behind a
 * stored material. new_project writes the settings first and then hands the project to
 * default_library, which adds only what it finds absent. Sections and slab types refer to
 * materials by position, so the material list is completed before either is appended.
 * analysis_material stands apart from that path: it returns an adjusted copy and leaves the stored
 * record as it was.
 */
#include "project/library.hpp"

#include "base/format.hpp"
#include "project/joint_index.hpp"

#include "element.hpp"
#include "math.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tavik {

Material analysis_material(const Material& m) {
    Material out = m;
    // Constants entered by hand win over the kind: a manual steel keeps its own E, ν, unit weight
    // and fu.
    if (m.manual) return out;
    if (m.kind == MaterialKind::Steel) {
        out.e = 200'000'000.0;
        out.nu = 0.3;
        out.unit_weight = 77.0;
        const double fy = m.strength / 1000.0;
        // Strength is stored in kPa and the grade lookup works in MPa, hence the division and the
        // factor 1000 back. With no positive fy the stored fu stays.
        if (fy > 0.0) out.fu = 1000.0 * fea::steel_fu(fy);  // grade table, else 1.4 fy
    } else if (m.kind == MaterialKind::Concrete) {
        const double fc = m.strength / 1000.0;
        // For 25 000 kPa, fc' is 25 MPa and E is 4700 · 5 · 1000 = 23 500 000 kPa. The test keeps
        // a negative strength out of the root; E then stays as stored, while ν and the unit weight
        // are still replaced.
        if (fc > 0.0) out.e = 4700.0 * std::sqrt(fc) * 1000.0;  // SNI 2847 §19.2.2
        out.nu = 0.2;
        out.unit_weight = 24.0;
    }
    return out;
}

// ---------------------------------------------------------------- new project

namespace {

const std::array<Material, 3>& default_materials() {
    // Concrete Ec = 4700·√fc' MPa, written in kPa; fc' 30 is 4 700 000·√30 as rounded.
    static const std::array<Material, 3> m{{
        {"BJ41 (Steel)", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false},
        {"fc' 25 (Concrete)", MaterialKind::Concrete, 23500000.0, 0.2, 24.0, 25000.0, 0.0, false},
        {"fc' 30 (Concrete)", MaterialKind::Concrete, 25742960.202742808, 0.2, 24.0, 30000.0, 0.0, false},
    }};
    return m;
}

// `material` is a position in the project's material list, not in the defaults, so it holds only
// while that list is long enough.
struct DefaultSection {
    std::string_view name;
    Shape shape;
    std::size_t material;
    Role role;
};

const std::array<DefaultSection, 17>& default_sections() {
    using namespace shape;
    static const std::array<DefaultSection, 17> s{{
        {"WF 300×150×6.5×9", IShape{300, 150, 6.5, 9}, 0, Role::Auto},
        {"WF 200×100×5.5×8", IShape{200, 100, 5.5, 8}, 0, Role::Auto},
        {"WF 400×200×8×13", IShape{400, 200, 8, 13}, 0, Role::Auto},
        {"H 300×300×10×15", IShape{300, 300, 10, 15}, 0, Role::Auto},
        {"Pipe 114.3×6", Pipe{114.3, 6}, 0, Role::Auto},
        {"Pipe 60.5×3.2", Pipe{60.5, 3.2}, 0, Role::Auto},
        {"L 70×70×7", Angle{70, 70, 7}, 0, Role::Bracing},
        {"Box 100×100×4", Box{100, 100, 4}, 0, Role::Auto},
        {"K 400×400", Rect{400, 400}, 1, Role::Column},
        {"K 300×300", Rect{300, 300}, 1, Role::Column},
        {"K 450×450", Rect{450, 450}, 1, Role::Column},
        {"K 500×500", Rect{500, 500}, 1, Role::Column},
        {"K 600×600", Rect{600, 600}, 1, Role::Column},
        {"B 300×500", Rect{300, 500}, 1, Role::Beam},
        {"B 250×400", Rect{250, 400}, 1, Role::Beam},
        {"B 300×600", Rect{300, 600}, 1, Role::Beam},
        {"B 200×300", Rect{200, 300}, 1, Role::Beam},
    }};
    return s;
}

// The match is exact, character by character: a section typed with the letter x instead of ×
// counts as another name.
bool has_section_named(const Project& p, std::string_view name) {
    return std::any_of(p.sections.begin(), p.sections.end(), [&](const FrameSection& s) { return s.name == name; });
}

}  // namespace

Project new_project() {
    Project p;
    p.version = 3;
    p.info = ProjectInfo{};
    p.info.name = "Proyek baru";
    p.info.paper = 0;
    p.units = Units::SI;
    p.hidden = Group{};
    p.roof.reset();
    p.combo_settings = ComboSettings{true, true, true, true};

    p.seismic = SeismicSettings{};
    p.seismic.input = SeismicInput{0.6, 0.3, SiteClass::SD, 20.0, RiskCategory::II, 0.0, 0.0, 0.0, 0.0, 0.0, 1.3};
    // Follows the assignment of the whole input, which would otherwise overwrite anything the
    // system sets there.
    apply_seismic_system(p.seismic, k_seismic_systems[0]);
    p.seismic.dir_x = p.seismic.dir_y = true;
    p.seismic.psi_live = 0.0;
    p.seismic.make_combos = true;
    p.seismic.response_spectrum = false;
    p.seismic.enabled = false;
    p.seismic.accidental = true;
    p.seismic.semi_rigid = false;

    p.wind = WindSettings{30.0, Exposure::C, 0.85, 1.0, 1.0, 0.85, true, 1.8, true, true, true, true, false};
    // The mass source names its cases by text; these must stay equal to the case names
    // default_library creates.
    p.modal = ModalSettings{12, true, {{"DEAD", 1.0}, {"SDL", 1.0}, {"LIVE", 0.3}}, false};
    p.design = DesignPrefs{};  // the record's defaults are the new-project preferences

    default_library(p);
    return p;
}

void default_library(Project& p) {
    const auto& mats = default_materials();
    const auto& secs = default_sections();

    // The default sections use material positions 0 and 1 and the slab types 0 and 1; a
    // shorter material list gets the missing default materials so those stay valid.
    std::vector<const DefaultSection*> new_sections;
    // Collected before the materials are touched, because whether a one-material list is topped up
    // depends on there being sections to add. The pointers lead into a static array and stay
    // valid.
    for (const auto& s : secs)
        if (!has_section_named(p, s.name)) new_sections.push_back(&s);
    const bool adds_slabs = p.slab_types.empty();
    // A list holding one material gets the defaults from position 1 on; its own first material
    // stays and serves as position 0.
    if (p.materials.empty() || (p.materials.size() < 2 && (!new_sections.empty() || adds_slabs)))
        for (std::size_t k = p.materials.size(); k < mats.size(); ++k) p.materials.push_back(mats[k]);

    for (const DefaultSection* s : new_sections)
        p.sections.push_back(FrameSection{std::string(s->name), s->material, s->shape, s->role, Rebar{}});

    if (adds_slabs) {
        p.slab_types.push_back(SlabType{"Pelat 120", 1, 120.0, AreaKind::Slab, 10.0, 150.0, false, 0.0});
        p.slab_types.push_back(SlabType{"Deck 0.75 + 100", 1, 100.0, AreaKind::Deck, 8.0, 200.0, false, 0.0});
        p.slab_types.push_back(SlabType{"Atap (beban saja)", 0, 0.0, AreaKind::Roof, 0.0, 0.0, false, 0.0});
    }

    // Cases are added only to an empty list, so a project with a single case of its own gets none
    // of these.
    if (p.cases.empty()) {
        p.cases.push_back(PCase{"DEAD", CaseKind::Dead, 1.0, {}, {}, {}, false});
        p.cases.push_back(PCase{"SDL", CaseKind::SuperDead, 0.0, {}, {}, {}, false});
        p.cases.push_back(PCase{"LIVE", CaseKind::Live, 0.0, {}, {}, {}, false});
    }
}

}  // namespace tavik
