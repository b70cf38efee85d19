/*
 * Judges the project's stored numbers against the plausible range of their quantity and appends
 * what fails to the caller's list as errors. check_plausibility sets the language for its thread
 * and starts walk_project, which takes the members named in k_top first and the remaining ones
 * after them. PlausibleWalk descends through the field tables and passes numbers to Findings,
 * which writes the first few per quantity and counts the rest. Rules that compare several values
 * of one item gather in a second list, appended once those counts are written; repeated names and
 * combination terms come last. field_refusal applies the same ranges to a single value and takes
 * its language as an argument.
 */
#include "checks/plausibility.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "project/fields.hpp"
#include "project/library.hpp"
#include "project/member_queries.hpp"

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
// Depends on t_lang, so a text is in the asked language only while check_plausibility holds its
// scope. Code reachable without that scope, such as field_refusal, calls in_lang with its own
// language instead.
const char *say(const char *id, const char *en) { return in_lang(t_lang, id, en); }

// The quantity's name as the finding gives it.
const char *quantity_name(const PlausibleRange &r) {
    // The range table's own name serves as the Indonesian one, so the switch below is reached only
    // for other languages. A quantity without a case there shows the table's name in English too.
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

// Writes the range as an interval: a round bracket when the lower bound itself is excluded, a
// square one when it is allowed; the upper bound is shown as included. An open 0 to 5 in m reads
// "(0, 5] m". An empty unit adds no trailing space, and the unit pointer must not be null because
// its first character is read. Uses no language, so field_refusal can share it.
std::string range_text(const PlausibleRange &r) {
    return std::string(r.lo_open ? "(" : "[") + stored_number_text(r.lo) + ", " + stored_number_text(r.hi) + "]" +
           (*r.unit ? std::string(" ") + r.unit : std::string());
}

// The first five implausible values of each quantity become errors; the rest
// are counted.
class Findings {
public:
    // Keeps a reference to the caller's list, which therefore has to outlive this object.
    explicit Findings(std::vector<ModelIssue> &out) : out_(out) {}

    // `object` names what holds the value ("Joint 3"), `field` the value within
    // it ("x"); the lists of `where` say which objects the finding selects. True
    // when the value is plausible.
    bool value(Quantity q, double v, const std::string &object, const std::string &field,
               const ModelIssue &where = {}) {
        // A plausible value returns before the counter is touched, so seen_ counts failures only.
        if (plausible(q, v)) return true;
        const PlausibleRange &r = plausible_range(q);
        // Counts the failure even when it is not shown, and still returns false, so callers learn
        // of it. The old count is compared: failures one to five see 0 to 4 and are written, the
        // sixth sees 5 and is only counted.
        if (seen_[std::size_t(q)]++ >= k_shown) return false;
        // Copies the holder's finding for its selection lists; severity, fix and message are then
        // set here whatever the holder carried.
        ModelIssue i = where;
        i.severity = IssueSeverity::Error;
        i.fix = QuickFix::None;
        i.message = object + ": " + quantity_name(r) + (field.empty() ? "" : " " + field) + " = " +
                    stored_number_text(v) + (*r.unit ? std::string(" ") + r.unit : std::string()) +
                    say(", di luar rentang wajar ", ", outside the plausible range ") + range_text(r) + ".";
        out_.push_back(std::move(i));
        return false;
    }

    // To be called once, after the last value: earlier, the counts would still be growing. With 8
    // failures of one quantity, five are already written and this adds "… and 3 more". The
    // summaries follow the order of the Quantity values, not the order in which the failures were
    // met.
    void finish() {
        for (std::size_t q = 0; q < k_n_quantities; ++q)
            if (seen_[q] > k_shown) {
                // Selects no object, since the uncounted holders are not remembered; severity
                // stays at the struct's default, Error.
                ModelIssue i;
                const PlausibleRange &r = plausible_range(Quantity(q));
                i.message = t_lang == Lang::Id
                                ? "… dan " + std::to_string(seen_[q] - k_shown) + " nilai " + r.name +
                                      " lain di luar rentang wajar " + range_text(r) + "."
                                : "… and " + std::to_string(seen_[q] - k_shown) + " more " + quantity_name(r) +
                                      " values outside the plausible range " + range_text(r) + ".";
                out_.push_back(std::move(i));
            }
    }

private:
    // The limit runs per quantity over the whole project, not per object: five bad coordinates on
    // the first joints leave a bad one on a later joint to the summary.
    static constexpr std::size_t k_shown = 5;
    std::vector<ModelIssue> &out_;
    // Indexed by the Quantity value, so k_n_quantities has to exceed the largest one.
    std::array<std::size_t, k_n_quantities> seen_{};
};

// The selecting_ helpers build a finding that carries only its selection, by 0-based index;
// message and severity are filled in by whoever uses it.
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

std::string quoted(const std::string &s) { return "\"" + s + "\""; }

// The length between the frame's joints; none when an end is missing or not
// finite.
std::optional<double> frame_length(const Project &p, const PFrame &fr) {
    // The indices are tested before the joints are read, so a dangling end gives none rather than
    // a read past the list.
    if (fr.i >= p.joints.size() || fr.j >= p.joints.size()) return std::nullopt;
    const Vec3 &a = p.joints[fr.i].pos;
    const Vec3 &b = p.joints[fr.j].pos;
    const double l = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    // Catches more than NaN or infinite coordinates: finite ones around 1e200 overflow when
    // squared and make the length infinite.
    if (!std::isfinite(l)) return std::nullopt;
    return l;
}

// The first pair of the shape's dimensions that cannot stand together, as its
// finding's text; none for a shape that can be drawn. Dimensions out of range
// are the range check's.
std::optional<std::string> shape_conflict(const Shape &s) {
    // Puts the two compared values into the text, for example "2·tf = 200 mm not less than h = 200
    // mm"; the caller appends the consequence. The values are printed as they stand, so the
    // shape's dimensions are taken to be in mm.
    const auto both = [](const char *a, double va, const char *rel, const char *b, double vb) {
        return std::string(a) + " = " + stored_number_text(va) + " mm " + rel + " " + b + " = " +
               stored_number_text(vb) + " mm";
    };
    const char *not_less = say("tidak kurang dari", "not less than");
    const char *more = say("lebih dari", "more than");
    const char *no_web = say(": badan tidak bertinggi", ": the web has no height");
    const char *web_wider = say(": badan lebih lebar dari sayap", ": the web is wider than the flange");
    const char *no_hollow = say(": tidak ada rongga", ": no hollow is left");
    const char *no_leg = say(": kaki tanpa panjang", ": a leg without length");
    return std::visit(
        [&](const auto &v) -> std::optional<std::string> {
            using T = std::decay_t<decltype(v)>;
            // I-shapes and channels share their rules; only the flange width has a different
            // member name, hence the lambda and b_name.
            if constexpr (std::is_same_v<T, shape::IShape> || std::is_same_v<T, shape::Channel>) {
                const double b = [&] {
                    if constexpr (std::is_same_v<T, shape::IShape>)
                        return v.bf;
                    else
                        return v.b;
                }();
                const char *b_name = std::is_same_v<T, shape::IShape> ? "bf" : "b";
                // Two flanges share the height, so equality already fails: h = 200 with tf = 100
                // leaves 200 - 2·100 = 0 for the web. The width test below is strict, so a web
                // exactly as wide as the flange passes.
                if (2.0 * v.tf >= v.h) return both("2·tf", 2.0 * v.tf, not_less, "h", v.h) + no_web;
                if (v.tw > b) return both("tw", v.tw, more, b_name, b) + web_wider;
            } else if constexpr (std::is_same_v<T, shape::Tee>) {
                // A tee has a single flange, so tf counts once here, not twice as for the I-shape.
                if (v.tf >= v.h) return both("tf", v.tf, not_less, "h", v.h) + no_web;
                if (v.tw > v.b) return both("tw", v.tw, more, "b", v.b) + web_wider;
            } else if constexpr (std::is_same_v<T, shape::Pipe>) {
                // Strict on purpose of the geometry: d = 100 with t = 50 is a solid round bar and
                // passes, while t = 51 would carry the wall beyond the centre.
                if (2.0 * v.t > v.d)
                    return both("2·t", 2.0 * v.t, more, "d", v.d) +
                           say(": dinding melewati pusat", ": the wall passes the centre");
            } else if constexpr (std::is_same_v<T, shape::Box>) {
                // Unlike the pipe, equality fails: b = 100 with t = 50 closes the hollow. Width is
                // tested before height, and only the first conflict is returned.
                if (2.0 * v.t >= v.b) return both("2·t", 2.0 * v.t, not_less, "b", v.b) + no_hollow;
                if (2.0 * v.t >= v.h) return both("2·t", 2.0 * v.t, not_less, "h", v.h) + no_hollow;
            } else if constexpr (std::is_same_v<T, shape::Angle>) {
                // A leg no longer than the thickness has nothing standing out from the corner, so
                // equality fails here too.
                if (v.t >= v.h) return both("t", v.t, not_less, "h", v.h) + no_leg;
                if (v.t >= v.b) return both("t", v.t, not_less, "b", v.b) + no_leg;
            }
            // Reached by shapes whose dimensions agree and by shape types without a rule above.
            return std::nullopt;
        },
        s);
}

// Turns a message and an optional selection into an error. Without `where` the finding selects
// nothing, as for the combination terms.
ModelIssue error_at(std::string message, ModelIssue where = {}) {
    where.message = std::move(message);
    where.severity = IssueSeverity::Error;
    where.fix = QuickFix::None;
    return where;
}

// A field's name as the table gives it, in the check's language.
std::string field_text(std::string_view shown) {
    // Keyed by the Indonesian text of the field tables. The match is exact, so a changed wording
    // there needs the same change here; a name without an entry, such as "x", is shown as it
    // stands in both languages.
    static constexpr std::pair<std::string_view, const char *> k_english[] = {{"zona kaku i", "rigid zone i"},
                                                                              {"zona kaku j", "rigid zone j"},
                                                                              {"utama", "main"},
                                                                              {"sengkang", "stirrup"},
                                                                              {"balok", "beam"},
                                                                              {"kolom", "column"},
                                                                              {"pelat", "slab"}};
    if (t_lang != Lang::Id)
        for (const auto &[id, en] : k_english)
            if (shown == id) return en;
    return std::string(shown);
}

// What holds a record inside another, as a finding names and selects it: the
// holder's name and selection, unless the record is an item of its own or a
// load of a case.
template <class R>
std::string object_of(const std::string &holder, const R &, std::size_t) {
    // The fallback for records without an overload below. Those overloads are not templates, so
    // they win for their exact type and a new kind of list item needs only one more of them.
    return holder;
}
// The holder's name is dropped: a layer is named by its place k in the list, counted from 1 in the
// text.
std::string object_of(const std::string &, const SoilLayer &, std::size_t k) {
    return say("Data tanah, lapisan ", "Soil data, layer ") + one_based(k);
}
std::string object_of(const std::string &, const MassCase &m, std::size_t) {
    return say("Sumber massa ", "Mass source ") + quoted(m.name);
}
// Named after the joint that is loaded, not after the load's place in the list, so two loads on
// one joint give the same object text.
std::string object_of(const std::string &holder, const JointLoad &l, std::size_t) {
    return holder + say(", beban joint ", ", joint load ") + one_based(l.joint);
}
std::string object_of(const std::string &holder, const FrameLoadEntry &e, std::size_t) {
    return holder + say(", beban elemen ", ", element load ") + one_based(e.frame);
}
std::string object_of(const std::string &holder, const AreaLoad &l, std::size_t) {
    return holder + say(", beban area ", ", area load ") + one_based(l.area);
}
template <class R>
ModelIssue where_of(const ModelIssue &holder, const R &) {
    return holder;
}
// A load selects the object it acts on in place of the holder's selection, so a bad load in a case
// leads to the joint, frame or area itself.
ModelIssue where_of(const ModelIssue &, const JointLoad &l) { return selecting_joint(l.joint); }
ModelIssue where_of(const ModelIssue &, const FrameLoadEntry &e) { return selecting_frame(e.frame); }
ModelIssue where_of(const ModelIssue &, const AreaLoad &l) { return selecting_area(l.area); }

// The values as the analysis takes them: a material's constants derived unless
// entered by hand, its strengths as stored.
template <class R>
const R &judged(const R &r) {
    return r;
}
// Returns a changed copy, where the template above returns a reference. Only e, nu and unit_weight
// are replaced by what analysis_material gives; the other members, strengths included, are judged
// as stored. A derived constant out of range is therefore reported although nobody typed it.
Material judged(const Material &m) {
    const Material used = analysis_material(m);
    Material out = m;
    out.e = used.e;
    out.nu = used.nu;
    out.unit_weight = used.unit_weight;
    return out;
}

// Seismic and wind values are judged while those loads are on.
template <class R>
bool judged_at_all(const R &) {
    return true;
}
// Switched-off settings are skipped as a whole, with the records inside them, and count as
// plausible.
bool judged_at_all(const SeismicSettings &s) { return s.enabled; }
bool judged_at_all(const WindSettings &w) { return w.enabled; }

// Walks the field tables: every number of a row with a plausibility quantity,
// through the records inside each record. True when every value walked is
// plausible.
class PlausibleWalk {
public:
    explicit PlausibleWalk(Findings &f) : f_(f) {}

    // Judges one record and recurses through inner into those it holds. `object` and `where` pass
    // unchanged to its own fields, so a nested value is reported under its holder unless object_of
    // or where_of says otherwise.
    template <StoredRecord R>
    bool record(const R &stored, const std::string &object, const ModelIssue &where) {
        if (!judged_at_all(stored)) return true;
        // Binding to a const reference serves both forms of judged: it refers to the stored
        // record, or keeps the returned Material copy alive until the walk over its rows ends.
        const auto &r = judged(stored);
        bool ok = true;
        // Throughout the walk the call stands left of `&& ok`. Turned round, the first failure
        // would short-circuit the later calls and their values would be neither reported nor
        // counted. A row's `applies` test is asked of the judged record and can leave its numbers
        // out.
        for_each_row<R>([&](const auto &row) {
            const auto &v = r.*row.member;
            if (row.by_hand)
                ok = own_rule(r, row.key, object, where) && ok;
            else if ((row.quantity || !row.parts.empty()) && (!row.applies || row.applies(r)))
                ok = numbers(row, r, v, object, where) && ok;
            // Runs for each row, even one without a quantity or one that does not apply, because
            // its field may hold records with rows of their own. For a plain number it simply
            // returns true.
            ok = inner(v, object, where) && ok;
        });
        return ok;
    }

private:
    Findings &f_;

    // Handles a single number or a list of numbers; bool and other types pass. Lists of records
    // also pass here, since inner walks them.
    template <class Row, class R, class T>
    bool numbers(const Row &row, const R &r, const T &v, const std::string &object, const ModelIssue &where) {
        if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
            // In such a row zero stands for "not set", so it passes even when the range excludes
            // 0.
            if (row.zero_unset && v == T(0)) return true;
            // The name comes from the first source present: shown_by, which may depend on the
            // record, then the fixed shown text, then the key.
            const std::string_view name = row.shown_by ? row.shown_by(r) : row.shown ? *row.shown : row.key;
            return f_.value(*row.quantity, double(v), object, field_text(name), where);
        } else if constexpr (is_vector<T> || is_array<T>) {
            bool ok = true;
            if constexpr (std::is_arithmetic_v<typename T::value_type>)
                for (std::size_t k = 0; k < v.size(); ++k) {
                    if (row.zero_unset && v[k] == 0) continue;
                    // Elements are matched to parts by position, each part with its own quantity
                    // and name. Those beyond the parts fall back to the row's quantity and are
                    // named by key and 1-based place: with two parts, the element at k = 2 appears
                    // as key[3]. Without a row quantity they are not judged.
                    if (k < row.parts.size())
                        ok = f_.value(row.parts[k].quantity, double(v[k]), object, std::string(row.parts[k].name),
                                      where) &&
                             ok;
                    else if (row.quantity)
                        ok = f_.value(*row.quantity, double(v[k]), object,
                                      std::string(row.key) + "[" + one_based(k) + "]", where) &&
                             ok;
                }
            return ok;
        } else {
            return true;
        }
    }

    // Unwraps a field until a record is found: an empty optional passes, and of a variant only the
    // alternative it holds is judged.
    template <class T>
    bool inner(const T &v, const std::string &object, const ModelIssue &where) {
        if constexpr (StoredRecord<T>) {
            return record(v, object, where);
        } else if constexpr (is_optional<T>) {
            return !v || inner(*v, object, where);
        } else if constexpr (is_variant<T>) {
            return std::visit([&](const auto &alt) { return inner(alt, object, where); }, v);
        } else if constexpr (is_vector<T> || is_array<T>) {
            bool ok = true;
            if constexpr (StoredRecord<typename T::value_type>)
                for (std::size_t k = 0; k < v.size(); ++k)
                    ok = record(v[k], object_of(object, v[k], k), where_of(where, v[k])) && ok;
            return ok;
        } else {
            return true;
        }
    }

    // The rows the tables leave to this check: Ie follows from the risk category.
    template <class R>
    bool own_rule(const R &, std::string_view, const std::string &, const ModelIssue &) {
        return true;
    }
    bool own_rule(const SeismicInput &in, std::string_view key, const std::string &object, const ModelIssue &where) {
        // A stored risk value above IV names no category, so it is left alone here instead of
        // being passed to site_coefficients.
        if (key != "risk" || std::uint8_t(in.risk) > std::uint8_t(RiskCategory::IV)) return true;
        // What is judged is the ie computed from the whole input, not the stored category. The
        // empty field name leaves just the quantity's name in the message.
        return f_.value(Quantity::Importance, fea::site_coefficients(in).ie, object, "", where);
    }
};

// The project's lists and settings in the order their findings come, each with
// the name its findings give it; any other member of the project follows in
// stored order, named by its key.
struct TopLevel {
    // Matched against the key of the Project field table; an entry whose key has no row there
    // yields nothing.
    std::string_view key;
    std::string kind;
    const char *kind_en = nullptr;                           // the name in English; none: as `kind`
    bool numbered = false;                                   // "Joint 3"; else by name
    // Null for kinds that cannot be selected themselves, such as cases; sections and slab types
    // select their users instead.
    std::vector<std::size_t> ModelIssue::*select = nullptr;  // a finding selects the item itself
};
// The order of the entries is the order of the findings, and so decides which failures are among
// the first five of a quantity. Moving an entry changes what is shown in full.
const TopLevel k_top[] = {
    {"joints", "Joint", "Joint", true, &ModelIssue::joints},
    {"frames", "Elemen", "Element", true, &ModelIssue::frames},
    {"sections", "Penampang", "Section"},
    {"slab_types", "Tipe pelat", "Slab type"},
    {"materials", "Material", "Material"},
    {"cases", "Kasus beban", "Load case"},
    {"seismic", "Gempa", "Seismic"},
    {"wind", "Angin", "Wind"},
    {"modal", "Analisis ragam", "Modal analysis"},
    {"design", "Preferensi desain", "Design preferences"},
    {"info", "Informasi proyek", "Project information"},
    {"foundations", "Pondasi", "Foundation"},
    {"areas", "Area", "Area", true, &ModelIssue::areas},
    {"combos", "Kombinasi", "Combination"},
    {"sdl_breakdown", "Rincian SDL", "SDL breakdown"},
    {"roof", "Atap", "Roof"},
    {"timber", "Data kayu", "Timber data"},
    {"aux_grids", "Grid bantu", "Auxiliary grid"},
    {"name_at", "Nama grid", "Grid name"},
};

std::string kind_text(const TopLevel &t) { return t.kind_en ? say(t.kind.c_str(), t.kind_en) : t.kind; }

template <class R>
std::string item_name(const TopLevel &t, const R &r, std::size_t k) {
    // Items with a name member are shown as Section "B1"; numbered kinds, and records without a
    // name, as "Element 3". The requires test lets one template serve both sorts of record.
    if constexpr (requires { r.name; })
        if (!t.numbered) return kind_text(t) + " " + quoted(r.name);
    return kind_text(t) + " " + one_based(k);
}

// The users of each section and slab type, which a finding on it selects.
struct Users {
    // Each list runs parallel to the project's own, one entry per section or slab type, holding
    // only the indices of the users. Built in one pass over frames and areas, so a finding needs
    // no search.
    std::vector<ModelIssue> sections, slab_types;
    explicit Users(const Project &p) : sections(p.sections.size()), slab_types(p.slab_types.size()) {
        for (std::size_t k = 0; k < p.frames.size(); ++k)
            if (p.frames[k].section < sections.size()) sections[p.frames[k].section].frames.push_back(k);
        for (std::size_t k = 0; k < p.areas.size(); ++k)
            if (p.areas[k].slab < slab_types.size()) slab_types[p.areas[k].slab].areas.push_back(k);
    }
    template <class R>
    ModelIssue of(const TopLevel &t, const R &, std::size_t k) const {
        // Chosen by the record's type, so k must be its index in the project's section or slab
        // type list. An unused section gives an empty selection.
        if constexpr (std::is_same_v<R, FrameSection>) return sections[k];
        if constexpr (std::is_same_v<R, SlabType>) return slab_types[k];
        ModelIssue where;
        if (t.select) (where.*t.select).push_back(k);
        return where;
    }
};

// The findings on one item that need more than one of its values, after the
// ranges; `plausible_values`: every value of the item passed.
void item_rules(const Project &p, const Users &, const PFrame &fr, std::size_t k, bool, std::vector<ModelIssue> &out) {
    const std::string object = say("Elemen ", "Element ") + one_based(k);
    if (fr.cardinal < 1 || fr.cardinal > 10)
        out.push_back(error_at(
            object + say(": titik sisip (cardinal) = ", ": insertion point (cardinal) = ") +
                std::to_string(int(fr.cardinal)) +
                say(", harus 1 sampai 9, atau 10 untuk titik berat.", ", must be 1 to 9, or 10 for the centroid."),
            selecting_frame(k)));
    // Rigid zones outside the coordinate range already have their finding. Going on would report
    // the same value twice and compare the length with a meaningless sum.
    if (!plausible(Quantity::Coordinate, fr.rigid_i) || !plausible(Quantity::Coordinate, fr.rigid_j)) return;
    // One finding even when both ends are negative; it then names i. The return that follows keeps
    // a negative zone from offsetting the other end in the sum below.
    if (fr.rigid_i < 0.0 || fr.rigid_j < 0.0) {
        out.push_back(error_at(
            object + say(": zona kaku ", ": rigid zone ") +
                (fr.rigid_i < 0.0 ? "i = " + stored_number_text(fr.rigid_i) : "j = " + stored_number_text(fr.rigid_j)) +
                say(" m negatif; zona kaku diukur dari ujung ke dalam elemen.",
                    " m is negative; a rigid zone is measured from the end into "
                    "the element."),
            selecting_frame(k)));
        return;
    }
    const std::optional<double> len = frame_length(p, fr);
    // Equality fails too: zones of 1.5 m and 1.5 m on a 3 m element leave 0 m between them. An
    // unknown or zero length is passed over, as there is nothing sensible to compare with.
    if (len && *len > 0.0 && fr.rigid_i + fr.rigid_j >= *len)
        out.push_back(error_at(
            object + say(": zona kaku i + j = ", ": rigid zones i + j = ") +
                stored_number_text(fr.rigid_i + fr.rigid_j) +
                say(" m tidak lebih pendek dari panjang elemen ", " m are not shorter than the element's length ") +
                stored_number_text(*len) +
                say(" m: tidak tersisa bagian yang lentur.", " m: no flexible part is left."),
            selecting_frame(k)));
}
void item_rules(const Project &, const Users &users, const FrameSection &sec, std::size_t k, bool plausible_values,
                std::vector<ModelIssue> &out) {
    // Comparing dimensions that failed their range would only add a second finding for the same
    // cause.
    if (!plausible_values) return;
    if (const auto conflict = shape_conflict(sec.shape))
        out.push_back(error_at(say("Penampang ", "Section ") + quoted(sec.name) + ": " + *conflict +
                                   say(", bentuk ini tidak mungkin.", ", this shape cannot be."),
                               users.sections[k]));
}
void item_rules(const Project &, const Users &, const PCase &c, std::size_t k, bool, std::vector<ModelIssue> &out) {
    // Tested here because an empty name is no number and passes the range walk unseen. The text
    // gives the case's place in the list, the only way left to point at it.
    if (c.name.empty())
        out.push_back(error_at(say("Kasus beban nomor ", "Load case number ") + one_based(k) +
                               say(" tidak bernama: kombinasi dan hasil tidak "
                                   "dapat menyebutnya. Beri nama.",
                                   " has no name: combinations and results cannot "
                                   "name it. Give it a name.")));
}
template <class R>
void item_rules(const Project &, const Users &, const R &, std::size_t, bool, std::vector<ModelIssue> &) {}

// Range findings go through f straight to the final list, while rules that need several values go
// to `rules`; the caller joins them. Each item's ranges are walked before its rules, because
// item_rules takes the walk's result.
void walk_project(const Project &p, Findings &f, std::vector<ModelIssue> &rules) {
    PlausibleWalk walk(f);
    const Users users(p);
    // Sorts a member of the project by its type at compile time: a record, an optional record, a
    // list of records, or an array of such lists. Plain members, such as a bare number, match no
    // branch and are not judged.
    const auto top = [&](const TopLevel &t, const auto &value) {
        using T = std::remove_cvref_t<decltype(value)>;
        if constexpr (StoredRecord<T>) {
            walk.record(value, kind_text(t), {});
        } else if constexpr (is_optional<T>) {
            if constexpr (StoredRecord<typename T::value_type>)
                if (value) walk.record(*value, kind_text(t), {});
        } else if constexpr (is_vector<T>) {
            if constexpr (StoredRecord<typename T::value_type>)
                for (std::size_t k = 0; k < value.size(); ++k) {
                    const bool ok = walk.record(value[k], item_name(t, value[k], k), users.of(t, value[k], k));
                    item_rules(p, users, value[k], k, ok, rules);
                }
        } else if constexpr (is_array<T>) {
            // Items without a name are numbered from 1 again in each list of the array, and their
            // findings select nothing.
            if constexpr (is_vector<typename T::value_type>)
                if constexpr (StoredRecord<typename T::value_type::value_type>)
                    for (const auto &list : value)
                        for (std::size_t k = 0; k < list.size(); ++k)
                            walk.record(list[k], item_name(t, list[k], k), {});
        }
    };
    // The table of rows can only be walked in stored order, so it is run once per k_top entry to
    // impose the order of that list.
    for (const TopLevel &t : k_top)
        for_each_row<Project>([&](const auto &row) {
            if (row.key == t.key) top(t, p.*row.member);
        });
    // Second pass for the members without an entry in k_top. The inner return leaves the lambda
    // for this row alone, so the walk continues with the next; without it the listed members would
    // be judged twice.
    for_each_row<Project>([&](const auto &row) {
        for (const TopLevel &t : k_top)
            if (row.key == t.key) return;
        top(TopLevel{row.key, std::string(row.key)}, p.*row.member);
    });
}

// The names the analysis gives what it makes beside the project's own cases:
// seismic cases while seismic loads are on, and the pattern and notional
// copies.
bool generated_case_name(const Project &p, const std::string &name) {
    // A match by prefix, so with seismic loads on a term named "EX1" is accepted without a look at
    // which cases are really made. With them off, the same name has to stand among the project's
    // cases.
    if (p.seismic.enabled && (name.starts_with("EX") || name.starts_with("EY"))) return true;
    // These marks are accepted whatever the settings; "[pola" may stand anywhere in the name, the
    // other two only at its end.
    return name.find("[pola") != std::string::npos || name.ends_with("-NX") || name.ends_with("-NY");
}

// Every term of a manual combination names something the run will have, and
// never the combination itself; generated combinations are rebuilt from the
// cases.
void check_combination_terms(const Project &p, std::vector<ModelIssue> &out) {
    // Both sets are filled before any term is tested, so a combination may name one that stands
    // later in the list.
    std::set<std::string> cases, combos;
    for (const PCase &c : p.cases) cases.insert(c.name);
    for (const PCombo &c : p.combos) combos.insert(c.name);
    const SeismicSettings &s = p.seismic;
    const bool spectra = s.enabled && s.response_spectrum;
    for (const PCombo &c : p.combos) {
        if (!c.manual) continue;
        for (const ComboTermFactor &t : c.terms) {
            const std::string &name = term_name(t.term);
            const std::string head = say("Kombinasi ", "Combination ") + quoted(c.name) + say(" menyebut ", " names ");
            const char *missing = say(" yang tidak ada.", ", which does not exist.");
            if (std::holds_alternative<combo_term::Combo>(t.term)) {
                // Comes before the lookup: the combination's own name is in the set, so the lookup
                // alone would accept it.
                if (name == c.name)
                    out.push_back(error_at(head + say("dirinya sendiri: kombinasi tidak dapat memuat dirinya.",
                                                      "itself: a combination cannot hold itself.")));
                else if (!combos.count(name))
                    out.push_back(error_at(head + say("kombinasi ", "combination ") + quoted(name) + missing));
            } else if (std::holds_alternative<combo_term::Spectral>(t.term)) {
                // A spectrum exists only with seismic loads and the response spectrum both on and
                // its direction chosen: with dir_x alone, RSX is accepted and RSY reported.
                const bool made = spectra && ((name == "RSX" && s.dir_x) || (name == "RSY" && s.dir_y));
                if (!made) out.push_back(error_at(head + say("spektrum ", "spectrum ") + quoted(name) + missing));
            } else if (!cases.count(name) && !generated_case_name(p, name)) {
                out.push_back(error_at(head + say("kasus beban ", "load case ") + quoted(name) + missing));
            }
        }
    }
}

// Combinations name their cases and combinations: a name used twice leaves a
// term ambiguous.
template <class Item>
void check_unique_names(const std::vector<Item> &items, const char *what, std::vector<ModelIssue> &out) {
    // Names are counted first and reported in a second pass in list order, so the text can give
    // the total: D, L, D gives one finding, "used 2 times". The comparison is exact, so upper and
    // lower case differ. Two unnamed items count as a repeat of the empty name.
    std::map<std::string, std::size_t> count;
    for (const Item &it : items) ++count[it.name];
    for (const Item &it : items) {
        const auto found = count.find(it.name);
        // Reaching the end of the map means that an earlier item with this name was already
        // reported and its entry erased.
        if (found == count.end() || found->second < 2) continue;
        ModelIssue i;
        i.message = t_lang == Lang::Id ? std::string("Nama ") + what + " " + quoted(it.name) + " dipakai " +
                                             std::to_string(found->second) +
                                             " kali: kombinasi yang menyebutnya tidak jelas "
                                             "merujuk yang mana. Beri nama yang berbeda."
                                       : std::string("The ") + what + " name " + quoted(it.name) + " is used " +
                                             std::to_string(found->second) +
                                             " times: a combination naming it does not say which "
                                             "it means. Give distinct names.";
        out.push_back(std::move(i));
        count.erase(found);  // one finding per name, where it first stands
    }
}

}  // namespace

// None means the value is accepted; otherwise the text tells the user why it is refused. A refused
// NaN gets its own wording, since a range would not explain it. Takes `lang` rather than t_lang,
// so it can be called outside a running check.
std::optional<std::string> field_refusal(Quantity q, double v, Lang lang) {
    if (plausible(q, v)) return std::nullopt;
    if (std::isnan(v))
        return std::string(in_lang(lang, "Bukan angka; nilai lama dipakai", "Not a number; the old value stays"));
    return std::string(in_lang(lang, "Di luar rentang wajar ", "Outside the plausible range ")) +
           range_text(plausible_range(q)) + in_lang(lang, "; nilai lama dipakai", "; the old value stays");
}

void check_plausibility(const Project &p, std::vector<ModelIssue> &out, Lang lang) {
    // Has to come before everything that writes text, since say, quantity_name and field_text read
    // t_lang. The variable is per thread, so checks in different languages on two threads do not
    // mix.
    const ScopedLang scope(t_lang, lang);
    Findings f(out);
    std::vector<ModelIssue> rules;  // the findings that need more than one value, after the ranges
    walk_project(p, f, rules);
    // Needs the whole walk behind it and must run before the rules are appended, so that the "…
    // and N more" lines stay next to the range findings they sum up.
    f.finish();
    // Moves the strings and lists out of `rules`, which is not read afterwards.
    out.insert(out.end(), std::make_move_iterator(rules.begin()), std::make_move_iterator(rules.end()));
    check_unique_names(p.cases, say("kasus beban", "load case"), out);
    check_unique_names(p.combos, say("kombinasi", "combination"), out);
    // Looks names up in sets, where a repeated name counts as present; the ambiguity is reported
    // by the two calls above.
    check_combination_terms(p, out);
}

}  // namespace tavik
