#include "checks/plausibility.hpp"

#include "project/doc.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <variant>

namespace tavik {

namespace {

// In Quantity order.
constexpr PlausibleRange k_ranges[] = {
    {Quantity::Coordinate, "koordinat", "m", -1e7, false, 1e7,
     "map grid coordinates (UTM northings) stay below 1e7 m; beyond it a millimetre nears the precision of a "
     "coordinate and member lengths lose their digits"},
    {Quantity::SectionDimension, "dimensi", "mm", 0.0, true, 1e4,
     "a member deeper than 10 m is a metre typed for a millimetre; a section needs every dimension"},
    {Quantity::SectionOutline, "garis luar", "mm", 0.0, false, 1e4, "as a dimension; 0 draws no outline"},
    {Quantity::SectionArea, "luas", "cm²", 0.0, true, 1e6, "100 m² of cross-section is no member"},
    {Quantity::SectionInertia, "momen inersia", "cm⁴", 0.0, true, 1e12,
     "the second moment of a 10 m square is about 1e11 cm⁴; a member needs stiffness about both axes and in torsion"},
    {Quantity::Thickness, "tebal", "mm", 0.0, true, 1e4,
     "a slab or wall weighs and stiffens by its thickness; 10 m is a metre typed for a millimetre"},
    {Quantity::Strength, "kekuatan", "kPa", 0.0, true, 1e7,
     "fc', fy and timber strengths lie within 1 to 2000 MPa; 10 000 MPa is five times the strongest wire"},
    {Quantity::Modulus, "E", "kPa", 1e5, false, 1e9,
     "from soft timber and masonry (100 MPa) to five times steel (1000 GPa); outside it the stiffness matrix "
     "loses its digits"},
    {Quantity::Poisson, "nu", "", 0.0, false, 0.5, "isotropic building materials; 0.5 is incompressible"},
    {Quantity::UnitWeight, "berat jenis", "kN/m³", 0.0, true, 200.0,
     "steel weighs 77 kN/m³ and lead 111; a material without weight would give loads without mass"},
    {Quantity::Spring, "pegas", "kN/m, kN·m/rad", 0.0, false, 1e12,
     "a stiffer spring acts as a support and only spoils the conditioning"},
    {Quantity::JointForce, "gaya", "kN", -1e7, false, 1e7,
     "a million tonnes on one joint is more than a tall building weighs"},
    {Quantity::JointMoment, "momen", "kN·m", -1e8, false, 1e8, "the joint force bound times a 10 m arm"},
    {Quantity::LineLoad, "beban merata", "kN/m", -1e6, false, 1e6, "a thousand times a heavy wall line load"},
    {Quantity::PointLoad, "beban terpusat", "kN", -1e7, false, 1e7, "as a joint force"},
    {Quantity::AreaLoad, "beban area", "kN/m²", -1e4, false, 1e4,
     "200 times the heaviest floor load; larger sums to infinite totals"},
    {Quantity::SelfWeight, "faktor berat sendiri", "", 0.0, false, 10.0, "as the load-case editor allows"},
    {Quantity::Angle, "sudut", "°", -3600.0, false, 3600.0, "ten turns; a member turns once at most"},
};
static_assert(std::size(k_ranges) == k_n_quantities);
constexpr bool in_quantity_order() {
    for (std::size_t k = 0; k < std::size(k_ranges); ++k)
        if (std::size_t(k_ranges[k].quantity) != k) return false;
    return true;
}
static_assert(in_quantity_order());

std::string number_text(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

std::string range_text(const PlausibleRange& r) {
    return std::string(r.lo_open ? "(" : "[") + number_text(r.lo) + ", " + number_text(r.hi) + "]" +
           (*r.unit ? std::string(" ") + r.unit : std::string());
}

// The first five implausible values of each quantity become errors; the rest are counted.
class Findings {
public:
    explicit Findings(std::vector<ModelIssue>& out) : out_(out) {}

    // `object` names what holds the value ("Joint 3"), `field` the value within it ("x"); the
    // lists of `where` say which objects the finding selects. True when the value is plausible.
    bool value(Quantity q, double v, const std::string& object, const std::string& field, const ModelIssue& where = {}) {
        if (plausible(q, v)) return true;
        const PlausibleRange& r = plausible_range(q);
        if (seen_[std::size_t(q)]++ >= k_shown) return false;
        ModelIssue i = where;
        i.severity = IssueSeverity::Error;
        i.fix = QuickFix::None;
        i.message = object + ": " + r.name + (field.empty() ? "" : " " + field) + " = " + number_text(v) +
                    (*r.unit ? std::string(" ") + r.unit : std::string()) + ", di luar rentang wajar " + range_text(r) +
                    ".";
        out_.push_back(std::move(i));
        return false;
    }

    void finish() {
        for (std::size_t q = 0; q < k_n_quantities; ++q)
            if (seen_[q] > k_shown) {
                ModelIssue i;
                i.message = "… dan " + std::to_string(seen_[q] - k_shown) + " nilai " + k_ranges[q].name +
                            " lain di luar rentang wajar " + range_text(k_ranges[q]) + ".";
                out_.push_back(std::move(i));
            }
    }

private:
    static constexpr std::size_t k_shown = 5;
    std::vector<ModelIssue>& out_;
    std::array<std::size_t, k_n_quantities> seen_{};
};

ModelIssue selecting_joint(std::size_t j) {
    ModelIssue i;
    i.joints = {j};
    return i;
}
ModelIssue selecting_frame(std::size_t f) {
    ModelIssue i;
    i.frames = {f};
    return i;
}
ModelIssue selecting_area(std::size_t a) {
    ModelIssue i;
    i.areas = {a};
    return i;
}

std::string quoted(const std::string& s) { return "\"" + s + "\""; }

constexpr const char* k_axes[3] = {"x", "y", "z"};
constexpr const char* k_components[6] = {"UX", "UY", "UZ", "RX", "RY", "RZ"};
constexpr const char* k_loads[6] = {"FX", "FY", "FZ", "MX", "MY", "MZ"};

void check_joints(const Project& p, Findings& f) {
    for (std::size_t k = 0; k < p.joints.size(); ++k) {
        const PJoint& j = p.joints[k];
        const std::string object = "Joint " + one_based(k);
        const double xyz[3] = {j.pos.x, j.pos.y, j.pos.z};
        for (int a = 0; a < 3; ++a) f.value(Quantity::Coordinate, xyz[a], object, k_axes[a], selecting_joint(k));
        for (int c = 0; c < 6; ++c)
            if (j.spring[c] != 0.0) f.value(Quantity::Spring, j.spring[c], object, k_components[c], selecting_joint(k));
    }
}

void check_frames(const Project& p, Findings& f) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        const std::string object = "Elemen " + one_based(k);
        f.value(Quantity::Angle, fr.beta, object, "beta", selecting_frame(k));
        f.value(Quantity::Coordinate, fr.rigid_i, object, "zona kaku i", selecting_frame(k));
        f.value(Quantity::Coordinate, fr.rigid_j, object, "zona kaku j", selecting_frame(k));
    }
}

// The dimensions of a shape, each with its name; General sections apart.
std::vector<std::pair<const char*, double>> shape_dimensions(const Shape& s) {
    return std::visit(
        [](const auto& v) -> std::vector<std::pair<const char*, double>> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, shape::Rect>) return {{"b", v.b}, {"h", v.h}};
            else if constexpr (std::is_same_v<T, shape::Circle>) return {{"d", v.d}};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {{"h", v.h}, {"bf", v.bf}, {"tw", v.tw}, {"tf", v.tf}};
            else if constexpr (std::is_same_v<T, shape::Pipe>) return {{"d", v.d}, {"t", v.t}};
            else if constexpr (std::is_same_v<T, shape::Box> || std::is_same_v<T, shape::Angle>)
                return {{"h", v.h}, {"b", v.b}, {"t", v.t}};
            else if constexpr (std::is_same_v<T, shape::Channel> || std::is_same_v<T, shape::Tee>)
                return {{"h", v.h}, {"b", v.b}, {"tw", v.tw}, {"tf", v.tf}};
            else return {};
        },
        s);
}

void check_sections(const Project& p, Findings& f) {
    std::vector<ModelIssue> users(p.sections.size());  // the frames of each section
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        if (p.frames[k].section < users.size()) users[p.frames[k].section].frames.push_back(k);
    for (std::size_t s = 0; s < p.sections.size(); ++s) {
        const FrameSection& sec = p.sections[s];
        const std::string object = "Penampang " + quoted(sec.name);
        if (const auto* g = std::get_if<shape::General>(&sec.shape)) {
            f.value(Quantity::SectionArea, g->a_cm2, object, "A", users[s]);
            f.value(Quantity::SectionInertia, g->i33_cm4, object, "I33", users[s]);
            f.value(Quantity::SectionInertia, g->i22_cm4, object, "I22", users[s]);
            f.value(Quantity::SectionInertia, g->j_cm4, object, "J", users[s]);
            f.value(Quantity::SectionOutline, g->h, object, "h", users[s]);
            f.value(Quantity::SectionOutline, g->b, object, "b", users[s]);
            continue;
        }
        for (const auto& [name, v] : shape_dimensions(sec.shape)) f.value(Quantity::SectionDimension, v, object, name, users[s]);
    }
}

void check_slab_types(const Project& p, Findings& f) {
    std::vector<ModelIssue> users(p.slab_types.size());  // the areas of each slab type
    for (std::size_t k = 0; k < p.areas.size(); ++k)
        if (p.areas[k].slab < users.size()) users[p.areas[k].slab].areas.push_back(k);
    for (std::size_t s = 0; s < p.slab_types.size(); ++s) {
        const SlabType& t = p.slab_types[s];
        if (t.kind == AreaKind::Roof && t.thickness_mm == 0.0) continue;  // a roof that only carries loads
        f.value(Quantity::Thickness, t.thickness_mm, "Tipe pelat " + quoted(t.name), "", users[s]);
    }
}

const char* strength_symbol(MaterialKind k) {
    switch (k) {
        case MaterialKind::Concrete: return "fc'";
        case MaterialKind::Steel: return "fy";
        case MaterialKind::Timber:
        case MaterialKind::Other: return "f";
    }
    return "f";
}

void check_materials(const Project& p, Findings& f) {
    for (const Material& m : p.materials) {
        const std::string object = "Material " + quoted(m.name);
        // the constants the analysis takes: derived from the strength unless entered by hand
        const Material used = analysis_material(m);
        f.value(Quantity::Modulus, used.e, object, "");
        f.value(Quantity::Poisson, used.nu, object, "");
        f.value(Quantity::UnitWeight, used.unit_weight, object, "");
        // timber and other materials take their strengths elsewhere: 0 there is "not given"
        const bool read = m.kind == MaterialKind::Concrete || m.kind == MaterialKind::Steel;
        if (read || m.strength != 0.0) f.value(Quantity::Strength, m.strength, object, strength_symbol(m.kind));
        if (m.fu != 0.0) f.value(Quantity::Strength, m.fu, object, "fu");
    }
}

void check_frame_load(const FrameLoadEntry& e, const std::string& object, Findings& f) {
    const ModelIssue where = selecting_frame(e.frame);
    if (const auto* d = std::get_if<DistributedLoad>(&e.load)) {
        f.value(Quantity::LineLoad, d->wa, object, "wa", where);
        f.value(Quantity::LineLoad, d->wb, object, "wb", where);
        f.value(Quantity::Coordinate, d->a, object, "a", where);
        f.value(Quantity::Coordinate, d->b, object, "b", where);
    } else if (const auto* pt = std::get_if<PointLoad>(&e.load)) {
        f.value(Quantity::PointLoad, pt->p, object, "P", where);
        f.value(Quantity::Coordinate, pt->a, object, "a", where);
    }
}

void check_cases(const Project& p, Findings& f) {
    for (const PCase& c : p.cases) {
        const std::string head = "Kasus beban " + quoted(c.name);
        f.value(Quantity::SelfWeight, c.self_weight, head, "");
        for (const JointLoad& l : c.joint_loads)
            for (int k = 0; k < 6; ++k)
                f.value(k < 3 ? Quantity::JointForce : Quantity::JointMoment, l.values[std::size_t(k)],
                        head + ", beban joint " + one_based(l.joint), k_loads[k], selecting_joint(l.joint));
        for (const FrameLoadEntry& e : c.frame_loads) check_frame_load(e, head + ", beban elemen " + one_based(e.frame), f);
        for (const AreaLoad& l : c.area_loads)
            f.value(Quantity::AreaLoad, l.value, head + ", beban area " + one_based(l.area), "", selecting_area(l.area));
    }
}

// Combinations name their cases and combinations: a name used twice leaves a term ambiguous.
template <class Item>
void check_unique_names(const std::vector<Item>& items, const char* what, std::vector<ModelIssue>& out) {
    std::map<std::string, std::size_t> count;
    for (const Item& it : items) ++count[it.name];
    for (const Item& it : items) {
        const auto found = count.find(it.name);
        if (found == count.end() || found->second < 2) continue;
        ModelIssue i;
        i.message = std::string("Nama ") + what + " " + quoted(it.name) + " dipakai " + std::to_string(found->second) +
                    " kali: kombinasi yang menyebutnya tidak jelas merujuk yang mana. Beri nama yang berbeda.";
        out.push_back(std::move(i));
        count.erase(found);  // one finding per name, where it first stands
    }
}

}  // namespace

const PlausibleRange& plausible_range(Quantity q) { return k_ranges[std::size_t(q)]; }

bool plausible(Quantity q, double v) {
    const PlausibleRange& r = plausible_range(q);
    if (!std::isfinite(v)) return false;
    return (r.lo_open ? v > r.lo : v >= r.lo) && v <= r.hi;
}

void check_plausibility(const Project& p, std::vector<ModelIssue>& out) {
    Findings f(out);
    check_joints(p, f);
    check_frames(p, f);
    check_sections(p, f);
    check_slab_types(p, f);
    check_materials(p, f);
    check_cases(p, f);
    f.finish();
    check_unique_names(p.cases, "kasus beban", out);
    check_unique_names(p.combos, "kombinasi", out);
}

}  // namespace tavik
