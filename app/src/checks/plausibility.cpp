#include "checks/plausibility.hpp"

#include "base/format.hpp"
#include "project/doc.hpp"

#include "seismic.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <variant>

namespace tavik {

namespace {

// The language of the texts of the check running on this thread.
thread_local Lang t_lang = Lang::Id;
const char* say(const char* id, const char* en) { return in_lang(t_lang, id, en); }

// The quantity's name as the finding gives it.
const char* quantity_name(const PlausibleRange& r) {
    if (t_lang == Lang::Id) return r.name;
    switch (r.quantity) {
        case Quantity::Coordinate:
            return "coordinate";
        case Quantity::SectionDimension:
            return "dimension";
        case Quantity::SectionOutline:
            return "outline";
        case Quantity::SectionArea:
            return "area";
        case Quantity::SectionInertia:
            return "moment of inertia";
        case Quantity::Thickness:
            return "thickness";
        case Quantity::Strength:
            return "strength";
        case Quantity::UnitWeight:
            return "unit weight";
        case Quantity::Spring:
            return "spring";
        case Quantity::JointForce:
            return "force";
        case Quantity::JointMoment:
            return "moment";
        case Quantity::LineLoad:
            return "distributed load";
        case Quantity::PointLoad:
            return "point load";
        case Quantity::AreaLoad:
            return "area load";
        case Quantity::SelfWeight:
            return "self-weight factor";
        case Quantity::Angle:
            return "angle";
        case Quantity::SoilThickness:
            return "layer thickness";
        case Quantity::LiveMassShare:
            return "live load share";
        case Quantity::WindSpeed:
            return "wind speed";
        case Quantity::MassFactor:
            return "mass source factor";
        case Quantity::ModeCount:
            return "number of modes";
        case Quantity::CrackFactor:
            return "cracking factor";
        case Quantity::RebarStrength:
            return "rebar fy";
        case Quantity::BarDiameter:
            return "bar diameter";
        default:
            return r.name;  // a symbol (E, R, Cd, ...)
    }
}

std::string range_text(const PlausibleRange& r) {
    return std::string(r.lo_open ? "(" : "[") + stored_number_text(r.lo) + ", " + stored_number_text(r.hi) + "]" +
           (*r.unit ? std::string(" ") + r.unit : std::string());
}

// The first five implausible values of each quantity become errors; the rest are counted.
class Findings {
public:
    explicit Findings(std::vector<ModelIssue>& out) : out_(out) {}

    // `object` names what holds the value ("Joint 3"), `field` the value within it ("x"); the
    // lists of `where` say which objects the finding selects. True when the value is plausible.
    bool value(Quantity q, double v, const std::string& object, const std::string& field,
               const ModelIssue& where = {}) {
        if (plausible(q, v)) return true;
        const PlausibleRange& r = plausible_range(q);
        if (seen_[std::size_t(q)]++ >= k_shown) return false;
        ModelIssue i = where;
        i.severity = IssueSeverity::Error;
        i.fix = QuickFix::None;
        i.message = object + ": " + quantity_name(r) + (field.empty() ? "" : " " + field) + " = " +
                    stored_number_text(v) + (*r.unit ? std::string(" ") + r.unit : std::string()) +
                    say(", di luar rentang wajar ", ", outside the plausible range ") + range_text(r) + ".";
        out_.push_back(std::move(i));
        return false;
    }

    void finish() {
        for (std::size_t q = 0; q < k_n_quantities; ++q)
            if (seen_[q] > k_shown) {
                ModelIssue i;
                const PlausibleRange& r = plausible_range(Quantity(q));
                i.message = t_lang == Lang::Id
                                ? "… dan " + std::to_string(seen_[q] - k_shown) + " nilai " + r.name +
                                      " lain di luar rentang wajar " + range_text(r) + "."
                                : "… and " + std::to_string(seen_[q] - k_shown) + " more " + quantity_name(r) +
                                      " values outside the plausible range " + range_text(r) + ".";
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

ModelIssue error_at(std::string message, ModelIssue where = {}) {
    where.message = std::move(message);
    where.severity = IssueSeverity::Error;
    where.fix = QuickFix::None;
    return where;
}

// The length between the frame's joints; none when an end is missing or not finite.
std::optional<double> frame_length(const Project& p, const PFrame& fr) {
    if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) return std::nullopt;
    const Vec3& a = p.joints[fr.i].pos;
    const Vec3& b = p.joints[fr.j].pos;
    const double l = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    if (!std::isfinite(l)) return std::nullopt;
    return l;
}

void check_frames(const Project& p, Findings& f, std::vector<ModelIssue>& out) {
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const PFrame& fr = p.frames[k];
        const std::string object = say("Elemen ", "Element ") + one_based(k);
        f.value(Quantity::Angle, fr.beta, object, "beta", selecting_frame(k));
        const bool zone_i =
            f.value(Quantity::Coordinate, fr.rigid_i, object, say("zona kaku i", "rigid zone i"), selecting_frame(k));
        const bool zone_j =
            f.value(Quantity::Coordinate, fr.rigid_j, object, say("zona kaku j", "rigid zone j"), selecting_frame(k));
        if (fr.cardinal < 1 || fr.cardinal > 10)
            out.push_back(error_at(
                object + say(": titik sisip (cardinal) = ", ": insertion point (cardinal) = ") +
                    std::to_string(int(fr.cardinal)) +
                    say(", harus 1 sampai 9, atau 10 untuk titik berat.", ", must be 1 to 9, or 10 for the centroid."),
                selecting_frame(k)));
        if (!zone_i || !zone_j) continue;
        if (fr.rigid_i < 0.0 || fr.rigid_j < 0.0) {
            out.push_back(error_at(object + say(": zona kaku ", ": rigid zone ") +
                                       (fr.rigid_i < 0.0 ? "i = " + stored_number_text(fr.rigid_i)
                                                         : "j = " + stored_number_text(fr.rigid_j)) +
                                       say(" m negatif; zona kaku diukur dari ujung ke dalam elemen.",
                                           " m is negative; a rigid zone is measured from the end into the element."),
                                   selecting_frame(k)));
            continue;
        }
        const std::optional<double> len = frame_length(p, fr);
        if (len && *len > 0.0 && fr.rigid_i + fr.rigid_j >= *len)
            out.push_back(error_at(
                object + say(": zona kaku i + j = ", ": rigid zones i + j = ") +
                    stored_number_text(fr.rigid_i + fr.rigid_j) +
                    say(" m tidak lebih pendek dari panjang elemen ", " m are not shorter than the element's length ") +
                    stored_number_text(*len) +
                    say(" m: tidak tersisa bagian yang lentur.", " m: no flexible part is left."),
                selecting_frame(k)));
    }
}

// The dimensions of a shape, each with its name; General sections apart.
std::vector<std::pair<const char*, double>> shape_dimensions(const Shape& s) {
    return std::visit(
        [](const auto& v) -> std::vector<std::pair<const char*, double>> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, shape::Rect>)
                return {{"b", v.b}, {"h", v.h}};
            else if constexpr (std::is_same_v<T, shape::Circle>)
                return {{"d", v.d}};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {{"h", v.h}, {"bf", v.bf}, {"tw", v.tw}, {"tf", v.tf}};
            else if constexpr (std::is_same_v<T, shape::Pipe>)
                return {{"d", v.d}, {"t", v.t}};
            else if constexpr (std::is_same_v<T, shape::Box> || std::is_same_v<T, shape::Angle>)
                return {{"h", v.h}, {"b", v.b}, {"t", v.t}};
            else if constexpr (std::is_same_v<T, shape::Channel> || std::is_same_v<T, shape::Tee>)
                return {{"h", v.h}, {"b", v.b}, {"tw", v.tw}, {"tf", v.tf}};
            else
                return {};
        },
        s);
}

// The first pair of the shape's dimensions that cannot stand together, as its finding's text;
// none for a shape that can be drawn. Dimensions out of range are the range check's.
std::optional<std::string> shape_conflict(const Shape& s) {
    const auto both = [](const char* a, double va, const char* rel, const char* b, double vb) {
        return std::string(a) + " = " + stored_number_text(va) + " mm " + rel + " " + b + " = " +
               stored_number_text(vb) + " mm";
    };
    const char* not_less = say("tidak kurang dari", "not less than");
    const char* more = say("lebih dari", "more than");
    const char* no_web = say(": badan tidak bertinggi", ": the web has no height");
    const char* web_wider = say(": badan lebih lebar dari sayap", ": the web is wider than the flange");
    const char* no_hollow = say(": tidak ada rongga", ": no hollow is left");
    const char* no_leg = say(": kaki tanpa panjang", ": a leg without length");
    return std::visit(
        [&](const auto& v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, shape::IShape> || std::is_same_v<T, shape::Channel>) {
                const double b = [&] {
                    if constexpr (std::is_same_v<T, shape::IShape>)
                        return v.bf;
                    else
                        return v.b;
                }();
                const char* b_name = std::is_same_v<T, shape::IShape> ? "bf" : "b";
                if (2.0 * v.tf >= v.h) return both("2·tf", 2.0 * v.tf, not_less, "h", v.h) + no_web;
                if (v.tw > b) return both("tw", v.tw, more, b_name, b) + web_wider;
            } else if constexpr (std::is_same_v<T, shape::Tee>) {
                if (v.tf >= v.h) return both("tf", v.tf, not_less, "h", v.h) + no_web;
                if (v.tw > v.b) return both("tw", v.tw, more, "b", v.b) + web_wider;
            } else if constexpr (std::is_same_v<T, shape::Pipe>) {
                if (2.0 * v.t > v.d)
                    return both("2·t", 2.0 * v.t, more, "d", v.d) +
                           say(": dinding melewati pusat", ": the wall passes the centre");
            } else if constexpr (std::is_same_v<T, shape::Box>) {
                if (2.0 * v.t >= v.b) return both("2·t", 2.0 * v.t, not_less, "b", v.b) + no_hollow;
                if (2.0 * v.t >= v.h) return both("2·t", 2.0 * v.t, not_less, "h", v.h) + no_hollow;
            } else if constexpr (std::is_same_v<T, shape::Angle>) {
                if (v.t >= v.h) return both("t", v.t, not_less, "h", v.h) + no_leg;
                if (v.t >= v.b) return both("t", v.t, not_less, "b", v.b) + no_leg;
            }
            return std::nullopt;
        },
        s);
}

void check_sections(const Project& p, Findings& f, std::vector<ModelIssue>& out) {
    std::vector<ModelIssue> users(p.sections.size());  // the frames of each section
    for (std::size_t k = 0; k < p.frames.size(); ++k)
        if (p.frames[k].section < users.size()) users[p.frames[k].section].frames.push_back(k);
    for (std::size_t s = 0; s < p.sections.size(); ++s) {
        const FrameSection& sec = p.sections[s];
        const std::string object = say("Penampang ", "Section ") + quoted(sec.name);
        if (const auto* g = std::get_if<shape::General>(&sec.shape)) {
            f.value(Quantity::SectionArea, g->a_cm2, object, "A", users[s]);
            f.value(Quantity::SectionInertia, g->i33_cm4, object, "I33", users[s]);
            f.value(Quantity::SectionInertia, g->i22_cm4, object, "I22", users[s]);
            f.value(Quantity::SectionInertia, g->j_cm4, object, "J", users[s]);
            f.value(Quantity::SectionOutline, g->h, object, "h", users[s]);
            f.value(Quantity::SectionOutline, g->b, object, "b", users[s]);
            continue;
        }
        bool dimensions = true;
        for (const auto& [name, v] : shape_dimensions(sec.shape))
            dimensions = f.value(Quantity::SectionDimension, v, object, name, users[s]) && dimensions;
        if (!dimensions) continue;
        if (const auto conflict = shape_conflict(sec.shape))
            out.push_back(error_at(
                object + ": " + *conflict + say(", bentuk ini tidak mungkin.", ", this shape cannot be."), users[s]));
    }
}

void check_slab_types(const Project& p, Findings& f) {
    std::vector<ModelIssue> users(p.slab_types.size());  // the areas of each slab type
    for (std::size_t k = 0; k < p.areas.size(); ++k)
        if (p.areas[k].slab < users.size()) users[p.areas[k].slab].areas.push_back(k);
    for (std::size_t s = 0; s < p.slab_types.size(); ++s) {
        const SlabType& t = p.slab_types[s];
        if (t.kind == AreaKind::Roof && t.thickness_mm == 0.0) continue;  // a roof that only carries loads
        f.value(Quantity::Thickness, t.thickness_mm, say("Tipe pelat ", "Slab type ") + quoted(t.name), "", users[s]);
    }
}

const char* strength_symbol(MaterialKind k) {
    switch (k) {
        case MaterialKind::Concrete:
            return "fc'";
        case MaterialKind::Steel:
            return "fy";
        case MaterialKind::Timber:
        case MaterialKind::Other:
            return "f";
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

void check_cases(const Project& p, Findings& f, std::vector<ModelIssue>& out) {
    for (std::size_t k = 0; k < p.cases.size(); ++k) {
        const PCase& c = p.cases[k];
        if (c.name.empty())
            out.push_back(error_at(say("Kasus beban nomor ", "Load case number ") + one_based(k) +
                                   say(" tidak bernama: kombinasi dan hasil tidak dapat menyebutnya. Beri nama.",
                                       " has no name: combinations and results cannot name it. Give it a name.")));
        const std::string head = say("Kasus beban ", "Load case ") + quoted(c.name);
        f.value(Quantity::SelfWeight, c.self_weight, head, "");
        for (const JointLoad& l : c.joint_loads)
            for (int k = 0; k < 6; ++k)
                f.value(k < 3 ? Quantity::JointForce : Quantity::JointMoment, l.values[std::size_t(k)],
                        head + say(", beban joint ", ", joint load ") + one_based(l.joint), k_loads[k],
                        selecting_joint(l.joint));
        for (const FrameLoadEntry& e : c.frame_loads)
            check_frame_load(e, head + say(", beban elemen ", ", element load ") + one_based(e.frame), f);
        for (const AreaLoad& l : c.area_loads)
            f.value(Quantity::AreaLoad, l.value, head + say(", beban area ", ", area load ") + one_based(l.area), "",
                    selecting_area(l.area));
    }
}

// The seismic, wind, mass-source, modal and stiffness settings; seismic and wind only while on.
void check_settings(const Project& p, Findings& f) {
    const SeismicSettings& s = p.seismic;
    if (s.enabled) {
        const std::string object = say("Gempa", "Seismic");
        const SeismicInput& in = s.input;
        f.value(Quantity::SpectralSs, in.ss, object, "");
        f.value(Quantity::SpectralS1, in.s1, object, "");
        f.value(Quantity::LongPeriod, in.tl, object, "");
        if (std::uint8_t(in.risk) <= std::uint8_t(RiskCategory::IV))
            f.value(Quantity::Importance, fea::site_coefficients(in).ie, object, "");
        f.value(Quantity::ResponseR, in.r, object, "");
        f.value(Quantity::Overstrength, in.omega0, object, "");
        f.value(Quantity::DeflectionCd, in.cd, object, "");
        f.value(Quantity::PeriodCt, in.ct, object, "");
        f.value(Quantity::PeriodX, in.x, object, "");
        f.value(Quantity::Redundancy, in.rho, object, "");
        f.value(Quantity::LiveMassShare, s.psi_live, object, "");
        for (std::size_t k = 0; k < s.soil.layers.size(); ++k) {
            const std::string layer = say("Data tanah, lapisan ", "Soil data, layer ") + one_based(k);
            f.value(Quantity::SoilThickness, s.soil.layers[k].thickness, layer, "");
            f.value(Quantity::BlowCount, s.soil.layers[k].nspt, layer, "");
        }
    }
    const WindSettings& w = p.wind;
    if (w.enabled) {
        const std::string object = say("Angin", "Wind");
        f.value(Quantity::WindSpeed, w.v, object, "V");
        f.value(Quantity::WindKd, w.kd, object, "");
        f.value(Quantity::WindKzt, w.kzt, object, "");
        f.value(Quantity::WindKe, w.ke, object, "");
        f.value(Quantity::GustFactor, w.g, object, "");
        f.value(Quantity::ForceCoefficient, w.cf_open, object, "");
    }
    f.value(Quantity::ModeCount, double(p.modal.modes), say("Analisis ragam", "Modal analysis"), "");
    for (const MassCase& m : p.modal.mass_cases)
        f.value(Quantity::MassFactor, m.factor, say("Sumber massa ", "Mass source ") + quoted(m.name), "");
    const DesignPrefs& d = p.design;
    const std::string prefs = say("Preferensi desain", "Design preferences");
    const char* beam = say("balok", "beam");
    const char* column = say("kolom", "column");
    const char* stirrup = say("sengkang", "stirrup");
    f.value(Quantity::CrackFactor, d.crack_beam, prefs, beam);
    f.value(Quantity::CrackFactor, d.crack_column, prefs, column);
    f.value(Quantity::RebarStrength, d.fy_main, prefs, say("utama", "main"));
    f.value(Quantity::RebarStrength, d.fy_stirrup, prefs, stirrup);
    f.value(Quantity::BarDiameter, d.d_beam, prefs, beam);
    f.value(Quantity::BarDiameter, d.d_column, prefs, column);
    f.value(Quantity::BarDiameter, d.d_stirrup, prefs, stirrup);
    f.value(Quantity::BarDiameter, d.d_slab, prefs, say("pelat", "slab"));
}

// The names the analysis gives what it makes beside the project's own cases: seismic cases while
// seismic loads are on, and the pattern and notional copies.
bool generated_case_name(const Project& p, const std::string& name) {
    if (p.seismic.enabled && (name.starts_with("EX") || name.starts_with("EY"))) return true;
    return name.find("[pola") != std::string::npos || name.ends_with("-NX") || name.ends_with("-NY");
}

// Every term of a manual combination names something the run will have, and never the
// combination itself; generated combinations are rebuilt from the cases.
void check_combination_terms(const Project& p, std::vector<ModelIssue>& out) {
    std::set<std::string> cases, combos;
    for (const PCase& c : p.cases) cases.insert(c.name);
    for (const PCombo& c : p.combos) combos.insert(c.name);
    const SeismicSettings& s = p.seismic;
    const bool spectra = s.enabled && s.response_spectrum;
    for (const PCombo& c : p.combos) {
        if (!c.manual) continue;
        for (const ComboTermFactor& t : c.terms) {
            const std::string& name = term_name(t.term);
            const std::string head = say("Kombinasi ", "Combination ") + quoted(c.name) + say(" menyebut ", " names ");
            const char* missing = say(" yang tidak ada.", ", which does not exist.");
            if (std::holds_alternative<combo_term::Combo>(t.term)) {
                if (name == c.name)
                    out.push_back(error_at(head + say("dirinya sendiri: kombinasi tidak dapat memuat dirinya.",
                                                      "itself: a combination cannot hold itself.")));
                else if (!combos.count(name))
                    out.push_back(error_at(head + say("kombinasi ", "combination ") + quoted(name) + missing));
            } else if (std::holds_alternative<combo_term::Spectral>(t.term)) {
                const bool made = spectra && ((name == "RSX" && s.dir_x) || (name == "RSY" && s.dir_y));
                if (!made) out.push_back(error_at(head + say("spektrum ", "spectrum ") + quoted(name) + missing));
            } else if (!cases.count(name) && !generated_case_name(p, name)) {
                out.push_back(error_at(head + say("kasus beban ", "load case ") + quoted(name) + missing));
            }
        }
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
        i.message = t_lang == Lang::Id
                        ? std::string("Nama ") + what + " " + quoted(it.name) + " dipakai " +
                              std::to_string(found->second) +
                              " kali: kombinasi yang menyebutnya tidak jelas merujuk yang mana. Beri nama yang berbeda."
                        : std::string("The ") + what + " name " + quoted(it.name) + " is used " +
                              std::to_string(found->second) +
                              " times: a combination naming it does not say which it means. Give distinct names.";
        out.push_back(std::move(i));
        count.erase(found);  // one finding per name, where it first stands
    }
}

}  // namespace

std::optional<std::string> field_refusal(Quantity q, double v, Lang lang) {
    if (plausible(q, v)) return std::nullopt;
    if (std::isnan(v))
        return std::string(in_lang(lang, "Bukan angka; nilai lama dipakai", "Not a number; the old value stays"));
    return std::string(in_lang(lang, "Di luar rentang wajar ", "Outside the plausible range ")) +
           range_text(plausible_range(q)) + in_lang(lang, "; nilai lama dipakai", "; the old value stays");
}

void check_plausibility(const Project& p, std::vector<ModelIssue>& out, Lang lang) {
    const Lang outer = t_lang;
    t_lang = lang;
    struct Restore {
        Lang lang;
        ~Restore() { t_lang = lang; }
    } restore{outer};
    Findings f(out);
    std::vector<ModelIssue> shapes;  // the findings that need more than one value, after the ranges
    check_joints(p, f);
    check_frames(p, f, shapes);
    check_sections(p, f, shapes);
    check_slab_types(p, f);
    check_materials(p, f);
    check_cases(p, f, shapes);
    check_settings(p, f);
    f.finish();
    out.insert(out.end(), std::make_move_iterator(shapes.begin()), std::make_move_iterator(shapes.end()));
    check_unique_names(p.cases, say("kasus beban", "load case"), out);
    check_unique_names(p.combos, say("kombinasi", "combination"), out);
    check_combination_terms(p, out);
}

}  // namespace tavik
