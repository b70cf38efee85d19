// The Define window and the steel profile library window: rows, defaults and apply steps.
#include "app/define_window.hpp"
#include "app/app.hpp"
#include "app/item_refs.hpp"
#include "app/left_panel.hpp"
#include "app/right_panel.hpp"
#include "app/workflow.hpp"
#include "design/footing.hpp"

#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/rccolumn.hpp"
#include "seismic.hpp"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numbers>

namespace tavik {

// One undo step: every selected member takes section s; "3 elemen diubah".
static void assign_section(App& app, std::size_t s);

// ---------------------------------------------------------------- Define dialog

namespace {

constexpr double k_match_mpa = 0.5;                 // MPa, a grade matches an fy nearer than this
constexpr std::uint32_t k_sketch_bar_limit = 1000;  // bars drawn at most per group (a file may hold any count)

}  // namespace

// Takes MPa and returns the first row of k_steel_grades strictly nearer than 0.5 MPa: against a
// row with fy 250, a strength of 250.4 matches and 250.5 does not.
std::optional<std::size_t> steel_grade_match(double fy_mpa) {
    for (std::size_t k = 0; k < std::size(k_steel_grades); ++k)
        if (std::abs(fy_mpa - k_steel_grades[k].fy) < k_match_mpa) return k;
    return std::nullopt;
}

// Material strengths are stored in kPa, so 250000 is looked up as 250 MPa. Only fy decides the
// name; fu is not compared.
std::string steel_grade_shown(const Material& m) {
    if (const auto g = steel_grade_match(m.strength / 1000.0)) return k_steel_grades[*g].name;
    return tr("lainnya", "other");
}

std::string steel_grade_entry(const SteelGradeRow& g) {
    return std::string(g.name) + "  (fy " + fixed0(g.fy) + " / fu " + fixed0(g.fu) + ")";
}

// Writes fy and fu together so that the pair stays that of one grade, converting MPa to the stored
// kPa. A row past the table leaves the material as it was.
void pick_steel_grade(Material& m, std::size_t row) {
    if (row >= std::size(k_steel_grades)) return;
    m.strength = k_steel_grades[row].fy * 1000.0;
    m.fu = k_steel_grades[row].fu * 1000.0;
}

// Derives the dependent properties from kind and strength. A material marked manual is left alone,
// so typed values survive the call.
void apply_auto_properties(Material& m) {
    if (m.manual) return;
    const double f = m.strength / 1000.0;  // MPa
    switch (m.kind) {
        case MaterialKind::Steel:
            m.e = 200000.0 * 1000.0;
            m.nu = 0.3;
            m.unit_weight = 77.0;
            // Without a positive strength the previous fu stays. Otherwise the grade table
            // supplies it, or 1.4 fy when no grade matches: fy 300 MPa without a row gives fu 420
            // MPa, stored as 420000.
            if (f > 0.0) {
                const auto g = steel_grade_match(f);
                m.fu = (g ? k_steel_grades[*g].fu : 1.4 * f) * 1000.0;
            }
            break;
        case MaterialKind::Concrete:
            // The guard keeps the previous E for a zero or negative strength. For fc' 30 the root
            // is 5.477 and E is about 25 743 MPa, stored in kPa.
            if (f > 0.0) m.e = 4700.0 * std::sqrt(f) * 1000.0;  // SNI 2847 §19.2.2.1
            m.nu = 0.2;
            m.unit_weight = 24.0;
            break;
        // No formula applies to these kinds; their stiffness, weight and strengths stay as
        // entered.
        case MaterialKind::Timber:
        case MaterialKind::Other:
            break;
    }
}

// Falls by 0.05 for each 7 MPa above 28, so 35 MPa gives 0.80. The line reaches only 0.657 just
// below 55 MPa, where the upper limit then takes over with 0.65.
double beta1_of(double fc_mpa) {
    if (fc_mpa <= 28.0) return 0.85;
    if (fc_mpa >= 55.0) return 0.65;
    return 0.85 - 0.05 * (fc_mpa - 28.0) / 7.0;
}

std::string material_derived_text(const Material& m) {
    const double f = m.strength / 1000.0;
    if (m.kind == MaterialKind::Steel)
        return "fy = " + fixed0(f) + " MPa · fu = " + fixed0(m.fu / 1000.0) + " MPa · E = 200 000 MPa · ν = 0,3";
    if (m.kind != MaterialKind::Concrete) return {};
    // The clamp keeps a negative strength from putting NaN into the text; Ec and fr then read as
    // zero.
    const double root = std::sqrt(std::max(f, 0.0));
    return "Ec = 4700√" + fixed(f, 1) + " = " + fixed0(4700.0 * root) + " MPa · β1 = " + fixed(beta1_of(f), 3) +
           " · fr = 0,62√fc' = " + fixed(0.62 * root, 2) + " MPa · εcu = 0,003";
}

// Inverse of fc' = 0.083 K, with fc' in MPa.
double concrete_k_grade(const Material& m) { return m.strength / 1000.0 / 0.083; }

// The strength is rounded to 0.1 MPa, so a grade may not read back exactly: K 225 gives 18.675,
// stored as 18.7 MPa, which concrete_k_grade returns as about 225.3.
void set_concrete_k_grade(Material& m, double k) { m.strength = std::round(0.083 * k * 10.0) / 10.0 * 1000.0; }

// The code is E in GPa plus one: 19 000 000 kPa is 19 GPa, hence 20. Non-finite values become 0
// and the range is clamped before the cast, because converting a double that does not fit an int
// is undefined.
int timber_grade_code(const Material& m) {
    const double c = std::round(m.e / 1000.0 / 1000.0 + 1.0);
    return int(std::clamp(std::isfinite(c) ? c : 0.0, -1.0e6, 1.0e6));
}

// Inverse of timber_grade_code, limited to codes 6 to 26, that is E from 5 to 25 GPa. A code of 3
// is stored as 6.
void set_timber_grade_code(Material& m, int code) { m.e = double(std::clamp(code, 6, 26) - 1) * 1000.0 * 1000.0; }

const char* material_kind_name(MaterialKind k) {
    switch (k) {
        case MaterialKind::Concrete:
            return tr("Beton", "Concrete");
        case MaterialKind::Steel:
            return tr("Baja", "Steel");
        case MaterialKind::Other:
            return tr("Lain", "Other");
        case MaterialKind::Timber:
            return tr("Kayu", "Timber");
    }
    // Reached only by a value outside the enumerators, such as one cast from a bad number.
    return "";
}

// The rows are static so that the returned span stays valid after the call. Concrete carries the E
// that apply_auto_properties would compute; timber is marked manual, so that function leaves its
// values alone.
std::span<const MaterialAddButton> material_add_buttons_table() {
    static const MaterialAddButton rows[] = {
        {"+ Beton", "+ Concrete",
         Material{"fc' 30", MaterialKind::Concrete, 4700.0 * std::sqrt(30.0) * 1000.0, 0.2, 24.0, 30000.0, 0.0, false}},
        {"+ Baja profil", "+ Structural steel",
         Material{"BJ 41", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false}},
        {"+ Kayu", "+ Timber", Material{"Kayu E20", MaterialKind::Timber, 19000000.0, 0.3, 8.0, 0.0, 0.0, true}},
    };
    return rows;
}

// Finds the timber data of material m or appends a row for it. The result indexes p.timber, not
// p.materials, and an append may invalidate references already held into p.timber.
std::size_t ensure_timber_row(Project& p, std::size_t m) {
    for (std::size_t k = 0; k < p.timber.size(); ++k)
        if (p.timber[k].material == m) return k;
    TimberRef t;
    t.material = m;
    // Starting values in MPa come from the material: fb from its strength, emin as half of E, so
    // 19 000 000 kPa gives 9500 MPa. An index without a material still gets a row, just without
    // these two.
    if (m < p.materials.size()) {
        t.fb = p.materials[m].strength / 1000.0;
        t.emin = 0.5 * p.materials[m].e / 1000.0;
    }
    t.ke = 1.0;
    p.timber.push_back(t);
    return p.timber.size() - 1;
}

// Every one of the five strengths and moduli must be positive. A row made from a material with
// zero strength is therefore incomplete until fb is entered.
bool timber_row_complete(const TimberRef& t) {
    return t.fb > 0.0 && t.ft > 0.0 && t.fc > 0.0 && t.fv > 0.0 && t.emin > 0.0;
}

// delete_item decides whether the material may go; both refusals, in use and last one left, share
// one message. True means that it was really removed.
bool remove_material(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t m) {
    const RemoveOutcome out = delete_item(doc, ws, win, ItemKind::Material, m);
    if (out == RemoveOutcome::InUse || out == RemoveOutcome::LastOne)
        notify(session, tr("Material dipakai oleh penampang.", "Material is in use."));
    return out == RemoveOutcome::Removed;
}

std::string rebar_grade_shown(std::string_view name, double fy) {
    // First pass: the stored name counts only while fy still agrees with it, so a grade whose fy
    // was edited does not keep its old label.
    for (const auto& g : k_rebar_grades)
        if (name == g.name && std::abs(fy - g.fy) < k_match_mpa) return g.name;
    // Second pass: fy alone decides, over three preferred grades in this order. Each of these
    // names has to be a row of k_rebar_grades, since the row found is read directly.
    for (const char* g : {"BjTP 280", "BjTS 420A", "BjTS 520"}) {
        const auto row = std::find_if(std::begin(k_rebar_grades), std::end(k_rebar_grades),
                                      [&](const RebarGradeRow& r) { return std::string_view(r.name) == g; });
        if (std::abs(fy - row->fy) < k_match_mpa) return g;
    }
    return "Manual";
}

std::string rebar_grade_entry(const RebarGradeRow& g) {
    return std::string(g.name) + "  (fy " + fixed0(g.fy) + " / fu " + fixed0(g.fu) + " MPa)";
}

std::string rebar_fu_text(std::string_view grade, double fy, bool with_es) {
    return "fu " + fixed0(rebar_fu(grade, fy)) + (with_es ? " MPa · Es 200 000 MPa" : " MPa");
}

std::string bar_diameter_text(double d) { return "D" + fixed0(d); }

namespace {

// One entry of the shape kind list: the name shown and the dimensions that a newly chosen shape
// starts with.
struct ShapeKindRow {
    const char* name;
    Shape fresh;
};
// The order must follow the alternatives of the Shape variant, because pick_shape_kind compares a
// row number with s.index().
const ShapeKindRow k_shape_kinds[] = {
    {"Rectangle", shape::Rect{300, 500}},
    {"Circle", shape::Circle{400}},
    {"WF / I", shape::IShape{300, 150, 6.5, 9}},
    {"Pipe", shape::Pipe{114.3, 6}},
    {"Box/Hollow", shape::Box{100, 100, 4}},
    {"Channel", shape::Channel{150, 75, 6.5, 10}},
    {"Angle", shape::Angle{70, 70, 7}},
    {"Tee", shape::Tee{150, 150, 7, 10}},
    {"General", shape::General{50, 5000, 500, 20, 300, 150}},
};
// Stops the build when a kind is added without its row. It checks the count only, not the order.
static_assert(std::size(k_shape_kinds) == k_n_shape_kinds);

}  // namespace

const char* shape_kind_at(std::size_t kind) { return kind < k_n_shape_kinds ? k_shape_kinds[kind].name : ""; }

// An unknown kind falls back to a 300 × 500 rectangle, so callers always get a usable shape.
Shape new_shape(std::size_t kind) {
    return kind < k_n_shape_kinds ? k_shape_kinds[kind].fresh : Shape{shape::Rect{300, 500}};
}

// Choosing the kind already in use keeps the entered dimensions; another kind replaces them all
// with the defaults of its row.
void pick_shape_kind(Shape& s, std::size_t kind) {
    if (kind < k_n_shape_kinds && kind != s.index()) s = new_shape(kind);
}

// The fields hold pointers into s itself, so edits through them change the shape directly. They
// must be dropped once s takes another kind or goes away; build the list again after
// pick_shape_kind.
std::vector<DimField> shape_dim_fields(Shape& s) {
    return std::visit(
        [](auto& x) -> std::vector<DimField> {
            using T = std::decay_t<decltype(x)>;
            // Kinds with the same member names share a branch. The last branch serves General, and
            // a new alternative would fall into it and fail to compile unless it has those
            // members.
            if constexpr (std::is_same_v<T, shape::Rect>)
                return {{"b (mm)", &x.b}, {"h (mm)", &x.h}};
            else if constexpr (std::is_same_v<T, shape::Circle>)
                return {{"D (mm)", &x.d}};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.bf}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else if constexpr (std::is_same_v<T, shape::Pipe>)
                return {{"D (mm)", &x.d}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Box> || std::is_same_v<T, shape::Angle>)
                return {{"h (mm)", &x.h}, {"b (mm)", &x.b}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Channel> || std::is_same_v<T, shape::Tee>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.b}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else
                return {{"A (cm²)", &x.a_cm2}, {"I33 (cm⁴)", &x.i33_cm4}, {"I22 (cm⁴)", &x.i22_cm4},
                        {"J (cm⁴)", &x.j_cm4}, {"h (mm)", &x.h},          {"b (mm)", &x.b}};
        },
        s);
}

// Keeps a typed dimension finite and positive: 0, −5 and NaN all become 0.01. The finite test
// comes first because std::clamp would pass NaN through.
double clamp_dimension(double v) { return std::isfinite(v) ? std::clamp(v, 0.01, 1.0e7) : 0.01; }

namespace {

// The material a type refers to as shown: index min(material, n − 1); none without materials.
std::optional<std::size_t> shown_material(const Project& p, std::size_t material) {
    // Tested first, since size() - 1 would wrap around on an empty list.
    if (p.materials.empty()) return std::nullopt;
    return std::min(material, p.materials.size() - 1);
}

}  // namespace

std::optional<std::size_t> section_material(const Project& p, const FrameSection& s) {
    return shown_material(p, s.material);
}

// Follows the material as shown, so an index past the list is judged by the last material. Without
// materials the answer is false.
bool section_is_concrete(const Project& p, const FrameSection& s) {
    const auto m = section_material(p, s);
    return m && p.materials[*m].kind == MaterialKind::Concrete;
}

// One pass over the frames counts for all sections at once, which is why section_row_line takes
// its count as an argument. Frames that point past the list are not counted.
std::vector<std::size_t> section_member_counts(const Project& p) {
    std::vector<std::size_t> n(p.sections.size(), 0);
    for (const auto& f : p.frames)
        if (f.section < n.size()) ++n[f.section];
    return n;
}

// The area comes in m² and is shown in cm²: a 300 × 500 rectangle has 0.15 m², shown as 1500 cm².
// The material name stays blank when the project has none.
std::string section_row_line(const Project& p, std::size_t i, std::size_t n_members) {
    if (i >= p.sections.size()) return {};
    const FrameSection& s = p.sections[i];
    const auto m = section_material(p, s);
    return "   " + std::string(shape_kind_name(s.shape)) + " · " + (m ? p.materials[*m].name : std::string()) +
           " · A " + fixed(section_props(s).a * 1.0e4, 1) + " cm² · " + std::to_string(n_members) + " " +
           tr("elemen", "members");
}

void add_new_section(Document& doc, Windows& win) {
    touch_project(doc);
    Project& p = doc.project;
    FrameSection s;
    s.name = "S" + std::to_string(p.sections.size() + 1);
    s.shape = shape::Rect{300, 500};
    s.role = Role::Auto;
    s.rebar = Rebar{};
    // The second material is preferred when there is one. With no materials the index 0 refers to
    // nothing, which shown_material handles.
    s.material = p.materials.size() >= 2 ? 1 : 0;
    p.sections.push_back(std::move(s));
    // The new section becomes the current row, so the window goes on editing it.
    win.define.define_row = p.sections.size() - 1;
}

// The index is checked before touch_project, so a bad row leaves the document untouched. The copy
// goes to the end, which keeps the section indices stored in the frames valid.
void copy_section(Document& doc, Windows& win, std::size_t s) {
    Project& p = doc.project;
    if (s >= p.sections.size()) return;
    touch_project(doc);
    FrameSection c = p.sections[s];
    c.name += " (copy)";
    p.sections.push_back(std::move(c));
    win.define.define_row = p.sections.size() - 1;
}

void delete_section(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t s) {
    if (delete_item(doc, ws, win, ItemKind::Section, s) == RemoveOutcome::InUse)
        notify(session, tr("Penampang dipakai elemen.", "Section is in use."));
}

// Repairs the stored row before it is used: with three sections a row of 4 becomes 0, and with
// none it is cleared. A returned index can therefore be used on the list directly.
std::optional<std::size_t> current_section(Document& doc, Windows& win) {
    const std::size_t n = doc.project.sections.size();
    if (n == 0) {
        win.define.define_row.reset();
        return std::nullopt;
    }
    if (!win.define.define_row || *win.define.define_row >= n) win.define.define_row = 0;
    return win.define.define_row;
}

std::string assign_button_text(std::size_t n_selected) {
    return std::string("⇨ ") + tr("Pakai ke elemen terpilih", "Assign to selected") + " (" +
           std::to_string(n_selected) + ")";
}

void assign_section(App& app, std::size_t s) {
    if (s >= app.doc.project.sections.size() || app.ws.selection.frames.empty()) return;
    // Taken after the checks, so a call that would do nothing leaves no undo step, and before the
    // loop, so the step holds the old sections.
    push_undo(app.doc, app.results, app.ws);
    for (const std::size_t f : app.ws.selection.frames)
        if (f < app.doc.project.frames.size()) app.doc.project.frames[f].section = s;
    notify(app.session, std::to_string(app.ws.selection.frames.size()) + " " + tr("elemen diubah", "elements updated"));
}

// The bounds test gives an empty name for a value outside the name table.
const char* slab_kind_name(AreaKind k) {
    const auto i = std::size_t(k);
    return i < k_area_kind_names.size() ? k_area_kind_names[i] : "";
}

std::optional<std::size_t> slab_material(const Project& p, const SlabType& t) { return shown_material(p, t.material); }

// Only builds the type; the project is const here, so the caller has to append it.
SlabType new_slab_type(const Project& p) {
    SlabType t;
    t.name = "Pelat " + std::to_string(p.slab_types.size() + 1);
    t.material = p.materials.size() >= 2 ? 1 : 0;  // no material: 0, shown as an empty cell
    t.thickness_mm = 120.0;
    t.kind = AreaKind::Slab;
    t.rebar_d = 10.0;
    t.rebar_s = 150.0;
    return t;
}

// Takes no touch_project of its own, unlike copy_section; the caller does that first, as
// apply_define_requests shows.
void copy_slab_type(Project& p, std::size_t t) {
    if (t >= p.slab_types.size()) return;
    SlabType c = p.slab_types[t];
    c.name += " (copy)";
    p.slab_types.push_back(std::move(c));
}

// As with materials, a type in use and the last one left are both refused with the same message,
// and only a real removal returns true.
bool delete_slab_type(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t t) {
    const RemoveOutcome out = delete_item(doc, ws, win, ItemKind::SlabType, t);
    if (out == RemoveOutcome::InUse || out == RemoveOutcome::LastOne)
        notify(session, tr("Tipe pelat dipakai.", "Slab type in use."));
    return out == RemoveOutcome::Removed;
}

// Changes no area; it only tells the user where to do it, and stays silent when no area is
// selected.
void slab_assign_hint(Workspace& ws, Session& session) {
    if (ws.selection.areas.empty()) return;
    notify(session,
           tr("Gunakan panel kanan untuk mengubah penampang area.", "Use the right panel to change area sections."));
}

Foundation new_spread_footing(const Project& p) {
    Foundation f;
    f.name = "F" + std::to_string(p.foundations.size() + 1);
    f.b_mm = f.l_mm = 1500.0;
    f.h_mm = 400.0;
    f.qa = 150.0;
    f.n_piles = 1;
    f.rebar_d = 16.0;
    f.rebar_s = 150.0;
    return f;
}

// Sets the pile flag, the pile size and the bars; plan size, depth and number of piles keep the
// defaults of Foundation.
Foundation new_pile_cap(const Project& p) {
    Foundation f;
    f.name = "PC" + std::to_string(p.foundations.size() + 1);
    f.pile = true;
    f.pile_d_mm = 400.0;
    f.pile_len_m = 12.0;
    f.rebar_d = 19.0;
    f.rebar_s = 150.0;
    return f;
}

void delete_foundation(Project& p, std::size_t f) { remove_item(p, ItemKind::Foundation, f); }

void select_all_supports(Document& doc, Workspace& ws) { click_member_kind(doc, ws, MemberKind::Supports); }

// Every selected joint that still exists takes foundation k, whether or not it is a support. Stale
// joint indices are skipped.
void assign_foundation(Document& doc, Workspace& ws, std::size_t k) {
    if (k >= doc.project.foundations.size()) return;
    touch_project(doc);
    for (const std::size_t j : ws.selection.joints)
        if (j < doc.project.joints.size()) doc.project.joints[j].foundation = k;
}

// Pile size, user capacity and type come from the design preferences, the soil from the seismic
// data. The strengths 25 and 420 are fixed here, so the text does not follow the project's
// materials.
std::string default_pile_text(const Project& p) {
    const DesignPrefs& d = p.design;
    PileSpec spec;
    spec.d = d.pile_d;
    spec.len = d.pile_len;
    spec.qa_user = d.pile_qall;
    spec.fc = 25.0;
    spec.fy = 420.0;
    spec.bored = d.pile_bored;
    return pile_capacity(spec, p.seismic.soil.layers).text;
}

// Lowercases beyond ASCII by going from UTF-8 to UTF-16, mapping, and going back. Each stage first
// asks ICU for the length and then fills a buffer of that size. If any stage fails, for instance
// on invalid UTF-8, the whole text falls back to ascii_lower.
std::string lower_text(std::string_view utf8) {
    if (utf8.empty()) return {};
    // ICU lengths are int32_t; the quarter leaves room for the text to grow while it is converted
    // and mapped.
    if (utf8.size() > std::size_t(std::numeric_limits<int32_t>::max() / 4)) return ascii_lower(utf8);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n16 = 0;
    u_strFromUTF8(nullptr, 0, &n16, utf8.data(), int32_t(utf8.size()), &err);
    // The sizing call has no buffer, so an overflow error is its normal result; only other
    // failures count.
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ascii_lower(utf8);
    std::vector<UChar> wide(std::size_t(n16) + 1);
    // ICU functions return at once when the code passed in already holds a failure, so it must be
    // cleared after each sizing call.
    err = U_ZERO_ERROR;
    u_strFromUTF8(wide.data(), int32_t(wide.size()), &n16, utf8.data(), int32_t(utf8.size()), &err);
    if (U_FAILURE(err)) return ascii_lower(utf8);
    // the full mapping may lengthen the text (İ → i̇), so ask for the size first
    err = U_ZERO_ERROR;
    const int32_t n_low = u_strToLower(nullptr, 0, wide.data(), n16, "", &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ascii_lower(utf8);
    std::vector<UChar> low(std::size_t(n_low) + 1);
    err = U_ZERO_ERROR;
    u_strToLower(low.data(), int32_t(low.size()), wide.data(), n16, "", &err);
    if (U_FAILURE(err)) return ascii_lower(utf8);
    err = U_ZERO_ERROR;
    int32_t n8 = 0;
    u_strToUTF8(nullptr, 0, &n8, low.data(), n_low, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ascii_lower(utf8);
    std::string out(std::size_t(n8) + 1, '\0');
    err = U_ZERO_ERROR;
    u_strToUTF8(out.data(), int32_t(out.size()), &n8, low.data(), n_low, &err);
    if (U_FAILURE(err)) return ascii_lower(utf8);
    // Drops the extra byte that was reserved for the terminator.
    out.resize(std::size_t(n8));
    return out;
}

// Returns indices into library, in library order, of the profiles whose name or family contains
// the query in any letter case. An empty query keeps every row.
std::vector<std::size_t> library_search_filter(std::span<const SteelProfile> library, std::string_view query) {
    std::vector<std::size_t> rows;
    const std::string q = lower_text(query);
    for (std::size_t k = 0; k < library.size(); ++k) {
        const SteelProfile& p = library[k];
        if (q.empty() || lower_text(p.name).find(q) != std::string::npos ||
            lower_text(p.family).find(q) != std::string::npos)
            rows.push_back(k);
    }
    return rows;
}

// section_props works on a FrameSection, so the profile's shape is put into a temporary one.
// Results in m² and m⁴ are shown in cm² and cm⁴.
std::array<std::string, 4> library_row_cells(const SteelProfile& p) {
    FrameSection s;
    s.shape = p.shape;
    const SectionProps sp = section_props(s);
    return {p.family, p.name, fixed(sp.a * 1.0e4, 2), fixed(sp.i33 * 1.0e8, 0)};
}

void import_steel_library(Document& doc) { pick_file(FileKind::SteelLibrary, {"json"}, doc.dialog_queue); }

// Carries out the pending requests in a fixed order and then empties r, so a second call with the
// same object does nothing. Copies append at the end, so they do not shift the indices that the
// other requests hold.
void apply_define_requests(App& app, DefineRequests& r) {
    if (r.remove_material) remove_material(app.doc, app.ws, app.win, app.session, *r.remove_material);
    if (r.copy_section) copy_section(app.doc, app.win, *r.copy_section);
    if (r.delete_section) delete_section(app.doc, app.ws, app.win, app.session, *r.delete_section);
    if (r.assign_section) assign_section(app, *r.assign_section);
    if (r.copy_slab) {
        // Needed here because copy_slab_type sees only the project; the section copy does this
        // itself.
        touch_project(app.doc);
        copy_slab_type(app.doc.project, *r.copy_slab);
    }
    if (r.delete_slab) delete_slab_type(app.doc, app.ws, app.win, app.session, *r.delete_slab);
    if (r.delete_foundation) delete_item(app.doc, app.ws, app.win, ItemKind::Foundation, *r.delete_foundation);
    if (r.assign_foundation) assign_foundation(app.doc, app.ws, *r.assign_foundation);
    r = {};
}

// Decides which bar pattern fits. Only concrete circles and rectangles have one. With Role::Auto a
// rectangle is a beam when h exceeds 1.25 b: 300 × 500 is one (500 > 375), 400 × 500 is not, as
// 500 equals the limit.
RebarLayout rebar_layout(const Shape& shape, Role role, bool concrete) {
    if (!concrete) return RebarLayout::None;
    if (std::holds_alternative<shape::Circle>(shape)) return RebarLayout::Circular;
    const auto* r = std::get_if<shape::Rect>(&shape);
    if (!r) return RebarLayout::None;
    if (role == Role::Beam || (role == Role::Auto && r->h > 1.25 * r->b)) return RebarLayout::Beam;
    return RebarLayout::Column;
}

// Builds the drawing and its caption lines from the layout that rebar_layout chooses, or nothing
// without a layout. Bar positions are in mm from the centre of the section.
std::optional<SectionSketch> rebar_sketch(const Shape& shape, Role role, const Rebar& rebar, bool concrete) {
    const RebarLayout layout = rebar_layout(shape, role, concrete);
    if (layout == RebarLayout::None) return std::nullopt;
    SectionSketch s;
    if (const auto* c = std::get_if<shape::Circle>(&shape))
        s.b = s.h = c->d;
    else if (const auto* r = std::get_if<shape::Rect>(&shape)) {
        s.b = r->b;
        s.h = r->h;
    }
    s.cover = rebar.cover;
    s.tie_d = rebar.d_stirrup;
    // With cover 40, stirrup 10 and main bar 16 this is 40 + 10 + 8 = 58 mm.
    const double a = rebar.cover + rebar.d_stirrup + rebar.d_main / 2.0;  // face to bar centres
    const double d = rebar.d_main;
    const std::string bar = "D" + fixed0(d);
    const std::string ties = fixed0(rebar.d_stirrup) + "-" + fixed0(rebar.s_stirrup);
    const std::string cover = tr(" · selimut ", " · cover ") + fixed0(rebar.cover) + " mm";
    const auto& bb = rebar.beam_bars;
    switch (layout) {
        case RebarLayout::Circular: {
            s.circular = true;
            // A circular column shows at least six bars, so a stored count of 4 is drawn and
            // written as 6. The caption uses this number even when the drawing stops at
            // k_sketch_bar_limit.
            const std::uint32_t told = rebar.col_bars >= 7 ? rebar.col_bars : 6;
            const std::uint32_t n = std::min(told, k_sketch_bar_limit);
            const double rad = s.b / 2.0 - a;
            for (std::uint32_t i = 0; i < n; ++i) {
                // The product is a double before it is divided by n, so no integer division
                // occurs. Six bars stand 60° apart, the first at angle zero.
                const double t = 2.0 * std::numbers::pi * i / n;
                s.bars.push_back({rad * std::cos(t), rad * std::sin(t), d});
            }
            s.lines.push_back(std::to_string(told) + bar + tr(" · spiral/sengkang Ø", " · spiral/ties Ø") + ties +
                              cover);
            s.lines.push_back(tr("Catatan: desain beton otomatis saat ini hanya untuk penampang persegi",
                                 "Note: the automatic concrete design is for rectangular sections only for now"));
            s.title = tr("Kolom bulat", "Circular column");
            break;
        }
        case RebarLayout::Beam:
            // Only the support bars, bb[0] and bb[1], are drawn, on opposite faces at h/2 − a from
            // the centre: 192 mm for h 500 and a 58. The midspan counts bb[2] and bb[3] appear in
            // the caption alone. A zero count skips its layer.
            if (bb[0] > 0)
                s.bars = bar_layer_positions(std::min(bb[0], k_sketch_bar_limit), s.b, d, a, s.h / 2.0 - a, -1.0);
            if (bb[1] > 0)
                for (const auto& x :
                     bar_layer_positions(std::min(bb[1], k_sketch_bar_limit), s.b, d, a, -(s.h / 2.0 - a), 1.0))
                    s.bars.push_back(x);
            s.lines.push_back(tr("Tumpuan ", "Supports ") + std::to_string(bb[0]) + bar + " / " +
                              std::to_string(bb[1]) + bar + tr(" · lapangan ", " · midspan ") + std::to_string(bb[2]) +
                              bar + " / " + std::to_string(bb[3]) + bar);
            s.lines.push_back(tr("Sengkang Ø", "Stirrups Ø") + ties + cover);
            s.title = tr("Balok", "Beam");
            break;
        case RebarLayout::Column:
            // Each pair is stored in reverse, v as the first coordinate and u as the second. The
            // cap limits the drawing, while the caption keeps the full count.
            for (const auto& [u, v] : rect_bar_positions(s.b, s.h, a, std::min(rebar.col_bars, k_sketch_bar_limit)))
                s.bars.push_back({v, u, d});
            s.lines.push_back(std::to_string(rebar.col_bars) + bar + tr(" · sengkang Ø", " · ties Ø") + ties + cover);
            s.title = tr("Kolom", "Column");
            break;
        // Already returned above; the case keeps the switch complete.
        case RebarLayout::None:
            break;
    }
    // Added after the switch so that every layout ends with the mode: whether the bars are a
    // template for design or the ones being checked.
    s.lines.push_back(
        rebar.mode == RebarMode::Design
            ? tr("Design: tulangan dihitung (gambar = templat)", "Design: bars computed (sketch = template)")
            : tr("Check Design: tulangan ini diperiksa", "Check Design: these bars are checked"));
    s.title += " " + fixed0(s.b) + "×" + fixed0(s.h);
    return s;
}

double radius_of_gyration_cm(double i, double a) { return a > 0.0 && i > 0.0 ? std::sqrt(i / a) * 100.0 : 0.0; }

// The limit applies to the converted value: 1500 cm² is written out, while 312 500 cm⁴ switches to
// exponent form to keep the cell short.
std::string property_value_text(double v, const char* unit) {
    return (std::abs(v) >= 1.0e5 ? exponent_text(v, 3) : fixed(v, 2)) + " " + unit;
}

// The properties come in metres, so the factor follows the power of length: 1e4 for areas, 1e6 for
// section moduli, 1e8 for inertias. The radii are already in cm.
std::array<PropertyCell, 10> section_property_cells(const SectionProps& sp) {
    const double r33 = radius_of_gyration_cm(sp.i33, sp.a), r22 = radius_of_gyration_cm(sp.i22, sp.a);
    return {{{"A", property_value_text(sp.a * 1e4, "cm²")},
             {"J", property_value_text(sp.j * 1e8, "cm⁴")},
             {"I33", property_value_text(sp.i33 * 1e8, "cm⁴")},
             {"I22", property_value_text(sp.i22 * 1e8, "cm⁴")},
             {"S33", property_value_text(sp.s33 * 1e6, "cm³")},
             {"S22", property_value_text(sp.s22 * 1e6, "cm³")},
             {"r33", property_value_text(r33, "cm")},
             {"r22", property_value_text(r22, "cm")},
             {"As2", property_value_text(sp.as2 * 1e4, "cm²")},
             {"As3", property_value_text(sp.as3 * 1e4, "cm²")}}};
}

}  // namespace tavik
