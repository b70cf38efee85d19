/*
 * Holds the logic behind the dialogs, apart from their widgets: defining materials, sections,
 * slabs and foundations, seismic and wind input, reports and exports, and the bars of a design
 * type. Widgets read texts, rows and sketches from here, and edits go back into the project held
 * by the document. Define, report and bar windows collect request structs that a serving function
 * carries out afterwards. Exports and previews first make sure that results exist, then call
 * writers passed in as function objects, so a missing writer is refused with a message. Stored
 * strengths and moduli are in kPa and section properties in metres, while texts mostly show MPa
 * and centimetres.
 */
#include "app/dialogs.hpp"
#include "app/item_refs.hpp"
#include "design/footing.hpp"
#include "app/panels_model.hpp"
#include "app/workflow.hpp"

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

constexpr double k_match_mpa = 0.5;  // MPa, a grade matches an fy nearer than this
// Limits the drawing only; the sketch's text lines still give the stored count.
constexpr std::uint32_t k_sketch_bar_limit = 1000;  // bars drawn at most per group (a file may hold any count)

std::string whole(double x) { return fixed(x, 0); }

}  // namespace

// Returns the first row whose fy lies less than 0.5 MPa away, so with a row at 250, 250.4 matches
// and 250.5 does not. The argument is in MPa, while `Material::strength` is in kPa; callers divide
// by 1000.
std::optional<std::size_t> steel_grade_match(double fy_mpa) {
    for (std::size_t k = 0; k < std::size(k_steel_grades); ++k)
        if (std::abs(fy_mpa - k_steel_grades[k].fy) < k_match_mpa) return k;
    return std::nullopt;
}

std::string steel_grade_shown(const Material& m) {
    if (const auto g = steel_grade_match(m.strength / 1000.0)) return k_steel_grades[*g].name;
    return tr("lainnya", "other");
}

std::string steel_grade_entry(const SteelGradeRow& g) {
    return std::string(g.name) + "  (fy " + whole(g.fy) + " / fu " + whole(g.fu) + ")";
}

// Sets fy and fu together, in kPa, so the shown grade and the tensile strength agree. A row
// outside the table changes nothing.
void pick_steel_grade(Material& m, std::size_t row) {
    if (row >= std::size(k_steel_grades)) return;
    m.strength = k_steel_grades[row].fy * 1000.0;
    m.fu = k_steel_grades[row].fu * 1000.0;
}

// Refills the properties that follow from kind and strength, unless the material is marked manual.
// Timber and other kinds have no rule here and keep their values.
void apply_auto_properties(Material& m) {
    if (m.manual) return;
    const double f = m.strength / 1000.0;  // MPa
    switch (m.kind) {
        case MaterialKind::Steel:
            m.e = 200000.0 * 1000.0;
            m.nu = 0.3;
            m.unit_weight = 77.0;
            // A strength of zero or less leaves fu alone. A known grade takes fu from the table,
            // otherwise 1.4 fy is used: an unlisted fy of 300 MPa gives 420 MPa.
            if (f > 0.0) {
                const auto g = steel_grade_match(f);
                m.fu = (g ? k_steel_grades[*g].fu : 1.4 * f) * 1000.0;
            }
            break;
        case MaterialKind::Concrete:
            // The strength goes into the root in MPa and the result back to kPa. At 25 MPa this
            // gives 4700 · 5 = 23 500 MPa. The check keeps a negative strength from storing NaN.
            if (f > 0.0) m.e = 4700.0 * std::sqrt(f) * 1000.0;  // SNI 2847 §19.2.2.1
            m.nu = 0.2;
            m.unit_weight = 24.0;
            break;
        case MaterialKind::Timber:
        case MaterialKind::Other: break;
    }
}

// Falls linearly between the two plateaus, by 0.05 for every 7 MPa above 28: 35 MPa gives 0.80 and
// 42 MPa gives 0.75.
double beta1_of(double fc_mpa) {
    if (fc_mpa <= 28.0) return 0.85;
    if (fc_mpa >= 55.0) return 0.65;
    return 0.85 - 0.05 * (fc_mpa - 28.0) / 7.0;
}

// Only steel and concrete have such a line; other kinds give an empty string. The concrete figures
// are computed from the strength, not read from the stored modulus, and a negative strength counts
// as zero under the root.
std::string material_derived_text(const Material& m) {
    const double f = m.strength / 1000.0;
    if (m.kind == MaterialKind::Steel)
        return "fy = " + whole(f) + " MPa · fu = " + whole(m.fu / 1000.0) + " MPa · E = 200 000 MPa · ν = 0,3";
    if (m.kind != MaterialKind::Concrete) return {};
    const double root = std::sqrt(std::max(f, 0.0));
    return "Ec = 4700√" + fixed(f, 1) + " = " + whole(4700.0 * root) + " MPa · β1 = " + fixed(beta1_of(f), 3) +
           " · fr = 0,62√fc' = " + fixed(0.62 * root, 2) + " MPa · εcu = 0,003";
}

double concrete_k_grade(const Material& m) { return m.strength / 1000.0 / 0.083; }

// Rounds to 0.1 MPa before storing in kPa: K 225 gives 18.675, stored as 18 700. Reading it back
// through `concrete_k_grade` gives about 225.3, so the round trip is close but not exact.
void set_concrete_k_grade(Material& m, double k) { m.strength = std::round(0.083 * k * 10.0) / 10.0 * 1000.0; }

// The code is the modulus in GPa plus one: 19 000 000 kPa reads as 20. Non-finite and huge values
// are tamed before the cast, because converting a double that does not fit into an int is
// undefined.
int timber_grade_code(const Material& m) {
    const double c = std::round(m.e / 1000.0 / 1000.0 + 1.0);
    return int(std::clamp(std::isfinite(c) ? c : 0.0, -1.0e6, 1.0e6));
}

void set_timber_grade_code(Material& m, int code) {
    // The inverse of `timber_grade_code`, held to codes 6 to 26, that is 5 to 25 GPa. Code 20
    // stores 19 000 000 kPa.
    m.e = double(std::clamp(code, 6, 26) - 1) * 1000.0 * 1000.0;
}

const char* material_kind_name(MaterialKind k) {
    switch (k) {
        case MaterialKind::Concrete: return tr("Beton", "Concrete");
        case MaterialKind::Steel: return tr("Baja", "Steel");
        case MaterialKind::Other: return tr("Lain", "Other");
        case MaterialKind::Timber: return tr("Kayu", "Timber");
    }
    return "";
}

std::span<const MaterialAddButton> material_add_buttons_table() {
    // The concrete row follows the same rule as `apply_auto_properties`. The timber row is marked
    // manual, so its modulus is its own, and its zero strength means that bending strength still
    // has to be entered.
    static const MaterialAddButton rows[] = {
        {"+ Beton", "+ Concrete",
         Material{"fc' 30", MaterialKind::Concrete, 4700.0 * std::sqrt(30.0) * 1000.0, 0.2, 24.0, 30000.0, 0.0, false}},
        {"+ Baja profil", "+ Structural steel",
         Material{"BJ 41", MaterialKind::Steel, 200000000.0, 0.3, 77.0, 250000.0, 410000.0, false}},
        {"+ Kayu", "+ Timber", Material{"Kayu E20", MaterialKind::Timber, 19000000.0, 0.3, 8.0, 0.0, 0.0, true}},
    };
    return rows;
}

// Returns the existing row of material m or appends one, so repeated calls do not add duplicates.
// Adding may reallocate `p.timber`, so references into it must not be kept across this call.
std::size_t ensure_timber_row(Project& p, std::size_t m) {
    for (std::size_t k = 0; k < p.timber.size(); ++k)
        if (p.timber[k].material == m) return k;
    TimberRef t;
    t.material = m;
    // Starts with what the material already tells, in MPa: a modulus of 19 000 000 kPa gives emin
    // 9500. The tension, compression and shear strengths keep the defaults of `TimberRef`.
    if (m < p.materials.size()) {
        t.fb = p.materials[m].strength / 1000.0;
        t.emin = 0.5 * p.materials[m].e / 1000.0;
    }
    t.ke = 1.0;
    p.timber.push_back(t);
    return p.timber.size() - 1;
}

bool timber_row_complete(const TimberRef& t) {
    // Every comparison is false for NaN, so such a value counts as not filled in.
    return t.fb > 0.0 && t.ft > 0.0 && t.fc > 0.0 && t.fv > 0.0 && t.emin > 0.0;
}

bool remove_material(App& app, std::size_t m) {
    // `delete_item` decides whether the material may go; a refusal is reported to the user, and
    // only a real removal returns true.
    const RemoveOutcome out = delete_item(app.doc, app.ws, app.win, ItemKind::Material, m);
    if (out == RemoveOutcome::InUse || out == RemoveOutcome::LastOne)
        notify(app.session, tr("Material dipakai oleh penampang.", "Material is in use."));
    return out == RemoveOutcome::Removed;
}

std::string rebar_grade_shown(std::string_view name, double fy) {
    // Name and fy must both agree, so a named grade whose fy was edited by hand is no longer shown
    // under that name.
    for (const auto& g : k_rebar_grades)
        if (name == g.name && std::abs(fy - g.fy) < k_match_mpa) return g.name;
    // Next a grade is looked for by fy alone, among these three in this order. Each must be the
    // name of a row in `k_rebar_grades`, since the row found is read straight away.
    for (const char* g : {"BjTP 280", "BjTS 420A", "BjTS 520"}) {
        const auto row = std::find_if(std::begin(k_rebar_grades), std::end(k_rebar_grades),
                                      [&](const RebarGradeRow& r) { return std::string_view(r.name) == g; });
        if (std::abs(fy - row->fy) < k_match_mpa) return g;
    }
    return "Manual";
}

std::string rebar_grade_entry(const RebarGradeRow& g) {
    return std::string(g.name) + "  (fy " + whole(g.fy) + " / fu " + whole(g.fu) + " MPa)";
}

std::string rebar_fu_text(std::string_view grade, double fy, bool with_es) {
    return "fu " + whole(rebar_fu(grade, fy)) + (with_es ? " MPa · Es 200 000 MPa" : " MPa");
}

std::string bar_diameter_text(double d) { return "D" + whole(d); }

namespace {

struct ShapeKindRow {
    const char* name;
    Shape fresh;
};
// The order must be that of the alternatives of `Shape`, because `pick_shape_kind` compares a row
// number with `s.index()`. The assertion below checks the count only. Sizes are in mm, except the
// first four of General, which are in cm², cm⁴, cm⁴ and cm⁴.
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
static_assert(std::size(k_shape_kinds) == k_n_shape_kinds);

}  // namespace

const char* shape_kind_at(std::size_t kind) { return kind < k_n_shape_kinds ? k_shape_kinds[kind].name : ""; }

Shape new_shape(std::size_t kind) { return kind < k_n_shape_kinds ? k_shape_kinds[kind].fresh : Shape{shape::Rect{300, 500}}; }

// Choosing the kind already shown does nothing, so the entered dimensions survive; a different
// kind starts from its default sizes.
void pick_shape_kind(Shape& s, std::size_t kind) {
    if (kind < k_n_shape_kinds && kind != s.index()) s = new_shape(kind);
}

// Each field pairs a label with a pointer into s, so an editor writes straight into the shape. The
// pointers are good only while s keeps its present alternative: after `pick_shape_kind` has
// changed it, the fields must be asked for again.
std::vector<DimField> shape_dim_fields(Shape& s) {
    return std::visit(
        [](auto& x) -> std::vector<DimField> {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, shape::Rect>) return {{"b (mm)", &x.b}, {"h (mm)", &x.h}};
            else if constexpr (std::is_same_v<T, shape::Circle>) return {{"D (mm)", &x.d}};
            else if constexpr (std::is_same_v<T, shape::IShape>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.bf}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else if constexpr (std::is_same_v<T, shape::Pipe>) return {{"D (mm)", &x.d}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Box> || std::is_same_v<T, shape::Angle>)
                return {{"h (mm)", &x.h}, {"b (mm)", &x.b}, {"t (mm)", &x.t}};
            else if constexpr (std::is_same_v<T, shape::Channel> || std::is_same_v<T, shape::Tee>)
                return {{"h (mm)", &x.h}, {"bf (mm)", &x.b}, {"tw (mm)", &x.tw}, {"tf (mm)", &x.tf}};
            else
                return {{"A (cm²)", &x.a_cm2}, {"I33 (cm⁴)", &x.i33_cm4}, {"I22 (cm⁴)", &x.i22_cm4},
                        {"J (cm⁴)", &x.j_cm4},  {"h (mm)", &x.h},           {"b (mm)", &x.b}};
        },
        s);
}

double clamp_dimension(double v) { return std::isfinite(v) ? std::clamp(v, 0.01, 1.0e7) : 0.01; }

namespace {

// The material a type refers to as shown: index min(material, n − 1); none without materials.
std::optional<std::size_t> shown_material(const Project& p, std::size_t material) {
    // An index past the end shows the last material instead of failing, so a returned value can be
    // used as an index into `p.materials` without a further check.
    if (p.materials.empty()) return std::nullopt;
    return std::min(material, p.materials.size() - 1);
}

}  // namespace

std::optional<std::size_t> section_material(const Project& p, const FrameSection& s) {
    return shown_material(p, s.material);
}

bool section_is_concrete(const Project& p, const FrameSection& s) {
    const auto m = section_material(p, s);
    return m && p.materials[*m].kind == MaterialKind::Concrete;
}

// Counts all sections in one pass over the members, which spares a search per list row. Members
// that point to no existing section are left out.
std::vector<std::size_t> section_member_counts(const Project& p) {
    std::vector<std::size_t> n(p.sections.size(), 0);
    for (const auto& f : p.frames)
        if (f.section < n.size()) ++n[f.section];
    return n;
}

std::string section_row_line(const Project& p, std::size_t i, std::size_t n_members) {
    if (i >= p.sections.size()) return {};
    const FrameSection& s = p.sections[i];
    const auto m = section_material(p, s);
    // The area is converted from m² to cm²: a 300×500 rectangle has 0.15 m² and reads 1500.0.
    return "   " + std::string(shape_kind_name(s.shape)) + " · " + (m ? p.materials[*m].name : std::string()) +
           " · A " + fixed(section_props(s).a * 1.0e4, 1) + " cm² · " + std::to_string(n_members) + " " +
           tr("elemen", "members");
}

// The new section is appended and becomes the selected row. Its name takes the count plus one, so
// the fifth section is called S5.
void add_new_section(Document& doc, Windows& win) {
    touch_project(doc);
    Project& p = doc.project;
    FrameSection s;
    s.name = "S" + std::to_string(p.sections.size() + 1);
    s.shape = shape::Rect{300, 500};
    s.role = Role::Auto;
    s.rebar = Rebar{};
    // The second material is preferred when there are at least two; otherwise index 0 is stored,
    // even when the list is still empty, and `shown_material` copes with that.
    s.material = p.materials.size() >= 2 ? 1 : 0;
    p.sections.push_back(std::move(s));
    win.define.define_row = p.sections.size() - 1;
}

// The index is checked before `touch_project`, so a stale request leaves the document untouched.
// The copy goes to the end, which keeps the section indices held by members valid.
void copy_section(App& app, std::size_t s) {
    Project& p = app.doc.project;
    if (s >= p.sections.size()) return;
    touch_project(app.doc);
    FrameSection c = p.sections[s];
    c.name += " (copy)";
    p.sections.push_back(std::move(c));
    app.win.define.define_row = p.sections.size() - 1;
}

void delete_section(App& app, std::size_t s) {
    if (delete_item(app.doc, app.ws, app.win, ItemKind::Section, s) == RemoveOutcome::InUse)
        notify(app.session, tr("Penampang dipakai elemen.", "Section is in use."));
}

// Repairs the selection before use: no sections clear it, and a missing or outdated row falls back
// to the first. Callers thus get either nothing or a valid index.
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

// Internal to this unit through the earlier static declaration. An unknown section or an empty
// selection returns before `push_undo`, so no undo step arises without a change; the step itself
// is taken before the first member is altered.
void assign_section(App& app, std::size_t s) {
    if (s >= app.doc.project.sections.size() || app.ws.selection.frames.empty()) return;
    push_undo(app.doc, app.results, app.ws);
    for (const std::size_t f : app.ws.selection.frames)
        if (f < app.doc.project.frames.size()) app.doc.project.frames[f].section = s;
    notify(app.session, std::to_string(app.ws.selection.frames.size()) + " " + tr("elemen diubah", "elements updated"));
}

const char* slab_kind_name(AreaKind k) {
    const auto i = std::size_t(k);
    return i < k_area_kind_names.size() ? k_area_kind_names[i] : "";
}

std::optional<std::size_t> slab_material(const Project& p, const SlabType& t) { return shown_material(p, t.material); }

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

// Does not touch the document itself, as it only gets the project; `apply_define_requests` calls
// `touch_project` before it.
void copy_slab_type(Project& p, std::size_t t) {
    if (t >= p.slab_types.size()) return;
    SlabType c = p.slab_types[t];
    c.name += " (copy)";
    p.slab_types.push_back(std::move(c));
}

bool delete_slab_type(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t t) {
    const RemoveOutcome out = delete_item(doc, ws, win, ItemKind::SlabType, t);
    if (out == RemoveOutcome::InUse || out == RemoveOutcome::LastOne)
        notify(session, tr("Tipe pelat dipakai.", "Slab type in use."));
    return out == RemoveOutcome::Removed;
}

// Slab types are not assigned from here: with areas selected, the user is only pointed to the
// right-hand panel.
void slab_assign_hint(Workspace& ws, Session& session) {
    if (ws.selection.areas.empty()) return;
    notify(session, tr("Gunakan panel kanan untuk mengubah penampang area.", "Use the right panel to change area sections."));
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

// Sets the pile data and the bars only; the plan size, depth and number of piles keep the defaults
// of `Foundation`.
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

// Joint indices from the selection that no longer exist are skipped, so a selection older than the
// joint list does no harm.
void assign_foundation(App& app, std::size_t k) {
    if (k >= app.doc.project.foundations.size()) return;
    touch_project(app.doc);
    for (const std::size_t j : app.ws.selection.joints)
        if (j < app.doc.project.joints.size()) app.doc.project.joints[j].foundation = k;
}

std::string default_pile_text(const Project& p) {
    const DesignPrefs& d = p.design;
    // Describes the pile of the design preferences, with concrete of 25 MPa and steel of 420 MPa
    // filled in here, over the soil layers entered for the seismic site class.
    PileSpec spec;
    spec.d = d.pile_d;
    spec.len = d.pile_len;
    spec.qa_user = d.pile_qall;
    spec.fc = 25.0;
    spec.fy = 420.0;
    spec.bored = d.pile_bored;
    return pile_capacity(spec, p.seismic.soil.layers).text;
}

// Lowers the text through UTF-16 with ICU, each conversion called twice: once without a buffer to
// learn the length, then into a buffer of that size. Text that ICU cannot convert, such as
// malformed UTF-8, falls back to `ascii_lower`, so a search still works on it.
std::string lower_text(std::string_view utf8) {
    if (utf8.empty()) return {};
    // ICU takes lengths as int32_t; far longer text would not survive the casts below.
    if (utf8.size() > std::size_t(std::numeric_limits<int32_t>::max() / 4)) return ascii_lower(utf8);
    UErrorCode err = U_ZERO_ERROR;
    int32_t n16 = 0;
    u_strFromUTF8(nullptr, 0, &n16, utf8.data(), int32_t(utf8.size()), &err);
    // The sizing call has no buffer and therefore reports an overflow, which is expected here;
    // only other failures count.
    if (err != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(err)) return ascii_lower(utf8);
    // One extra unit leaves room for the terminating zero.
    std::vector<UChar> wide(std::size_t(n16) + 1);
    // The error code has to be cleared before each call, because ICU functions return at once when
    // it already holds a failure.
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
    // Cuts off the extra byte kept for the terminating zero, which would otherwise become part of
    // the string and spoil comparisons.
    out.resize(std::size_t(n8));
    return out;
}

// Returns positions in the library, in its own order, where the name or the family contains the
// query regardless of case. An empty query keeps all rows. The query is lowered once, before the
// loop.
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

std::array<std::string, 4> library_row_cells(const SteelProfile& p) {
    // The properties are calculated from a temporary section that has only the profile's shape.
    // Area is shown in cm² and I33 in cm⁴, hence the factors 1e4 and 1e8.
    FrameSection s;
    s.shape = p.shape;
    const SectionProps sp = section_props(s);
    return {p.family, p.name, fixed(sp.a * 1.0e4, 2), fixed(sp.i33 * 1.0e8, 0)};
}

void import_steel_library(Document& doc) { pick_file(FileKind::SteelLibrary, {"json"}, doc.dialog_queue); }

// Carries out what the dialog asked for after it has been drawn, so lists do not change while
// being shown. Copies append, so a section or slab index in the same batch still fits when its
// delete follows.
void apply_define_requests(App& app, DefineRequests& r) {
    if (r.remove_material) remove_material(app, *r.remove_material);
    if (r.copy_section) copy_section(app, *r.copy_section);
    if (r.delete_section) delete_section(app, *r.delete_section);
    if (r.assign_section) assign_section(app, *r.assign_section);
    if (r.copy_slab) {
        touch_project(app.doc);
        copy_slab_type(app.doc.project, *r.copy_slab);
    }
    if (r.delete_slab) delete_slab_type(app.doc, app.ws, app.win, app.session, *r.delete_slab);
    if (r.delete_foundation) delete_item(app.doc, app.ws, app.win, ItemKind::Foundation, *r.delete_foundation);
    if (r.assign_foundation) assign_foundation(app, *r.assign_foundation);
    // Clearing the requests makes each one run once; otherwise the next call would delete or copy
    // again.
    r = {};
}

// Only concrete circles and rectangles have a bar layout. With the role left on Auto, a rectangle
// is a beam when its depth exceeds 1.25 times its width: 300×500 is a beam (500 > 375), while
// 400×500 is a column, as 500 is not more than 500.
RebarLayout rebar_layout(const Shape& shape, Role role, bool concrete) {
    if (!concrete) return RebarLayout::None;
    if (std::holds_alternative<shape::Circle>(shape)) return RebarLayout::Circular;
    const auto* r = std::get_if<shape::Rect>(&shape);
    if (!r) return RebarLayout::None;
    if (role == Role::Beam || (role == Role::Auto && r->h > 1.25 * r->b)) return RebarLayout::Beam;
    return RebarLayout::Column;
}

// Builds the drawing from the entered bars, in mm, with the origin at the centre of the section.
// Sections without a bar layout give nothing. In Design mode the picture is a template, and the
// last text line says so.
std::optional<SectionSketch> rebar_sketch(const Shape& shape, Role role, const Rebar& rebar, bool concrete) {
    const RebarLayout layout = rebar_layout(shape, role, concrete);
    if (layout == RebarLayout::None) return std::nullopt;
    SectionSketch s;
    if (const auto* c = std::get_if<shape::Circle>(&shape)) s.b = s.h = c->d;
    else if (const auto* r = std::get_if<shape::Rect>(&shape)) {
        s.b = r->b;
        s.h = r->h;
    }
    s.cover = rebar.cover;
    s.tie_d = rebar.d_stirrup;
    // With cover 40, stirrup 10 and main bars 19 the bar centres lie 59.5 mm inside the face.
    const double a = rebar.cover + rebar.d_stirrup + rebar.d_main / 2.0;  // face to bar centres
    const double d = rebar.d_main;
    const std::string bar = "D" + whole(d);
    const std::string ties = whole(rebar.d_stirrup) + "-" + whole(rebar.s_stirrup);
    const std::string cover = " · selimut " + whole(rebar.cover) + " mm";
    const auto& bb = rebar.beam_bars;
    switch (layout) {
        case RebarLayout::Circular: {
            s.circular = true;
            // A circle gets at least six bars: counts below seven are drawn and written as six.
            // The text uses this number even when the drawing stops at the limit.
            const std::uint32_t told = rebar.col_bars >= 7 ? rebar.col_bars : 6;
            const std::uint32_t n = std::min(told, k_sketch_bar_limit);
            const double rad = s.b / 2.0 - a;
            for (std::uint32_t i = 0; i < n; ++i) {
                const double t = 2.0 * std::numbers::pi * i / n;
                s.bars.push_back({rad * std::cos(t), rad * std::sin(t), d});
            }
            s.lines.push_back(std::to_string(told) + bar + " · spiral/sengkang Ø" + ties + cover);
            s.lines.push_back("Catatan: desain beton otomatis saat ini hanya untuk penampang persegi");
            s.title = "Kolom bulat";
            break;
        }
        // Only the support bars are drawn, entry 0 at the top and entry 1 at the bottom; the span
        // bars, entries 2 and 3, appear in the text alone. `beam_seed` fills the array in the same
        // order.
        case RebarLayout::Beam:
            if (bb[0] > 0) s.bars = bar_layer_positions(std::min(bb[0], k_sketch_bar_limit), s.b, d, a, s.h / 2.0 - a, -1.0);
            if (bb[1] > 0)
                for (const auto& x : bar_layer_positions(std::min(bb[1], k_sketch_bar_limit), s.b, d, a, -(s.h / 2.0 - a), 1.0))
                    s.bars.push_back(x);
            s.lines.push_back("Tumpuan " + std::to_string(bb[0]) + bar + " / " + std::to_string(bb[1]) + bar +
                              " · lapangan " + std::to_string(bb[2]) + bar + " / " + std::to_string(bb[3]) + bar);
            s.lines.push_back("Sengkang Ø" + ties + cover);
            s.title = "Balok";
            break;
        case RebarLayout::Column:
            for (const auto& [u, v] : rect_bar_positions(s.b, s.h, a, std::min(rebar.col_bars, k_sketch_bar_limit)))
                s.bars.push_back({v, u, d});
            s.lines.push_back(std::to_string(rebar.col_bars) + bar + " · sengkang Ø" + ties + cover);
            s.title = "Kolom";
            break;
        case RebarLayout::None: break;
    }
    s.lines.push_back(rebar.mode == RebarMode::Design ? "Design: tulangan dihitung (gambar = templat)"
                                                      : "Check Design: tulangan ini diperiksa");
    s.title += " " + whole(s.b) + "×" + whole(s.h);
    return s;
}

// Takes m⁴ and m² and gives cm: for 300×500, √(0.003125 / 0.15) = 0.1443 m, so 14.43. A section
// without area or inertia gives 0 instead of a division by zero.
double radius_of_gyration_cm(double i, double a) { return a > 0.0 && i > 0.0 ? std::sqrt(i / a) * 100.0 : 0.0; }

std::string property_value_text(double v, const char* unit) {
    // From 100 000 upwards the number switches to exponent form to keep the cell narrow; the I33
    // of a 300×500 section, 312 500 cm⁴, is written that way.
    return (std::abs(v) >= 1.0e5 ? exponent_text(v, 3) : fixed(v, 2)) + " " + unit;
}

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

// ---------------------------------------------------------------- seismic, wind and modal windows

namespace {

// These tables are indexed by the enum's value, so their order has to follow `SiteClass`; the
// assertions guard the lengths but not the order.
const char* const k_site_names[] = {"SA", "SB", "SC", "SD", "SE"};
const char* const k_site_labels[] = {"SA – batuan keras", "SB – batuan", "SC – tanah keras", "SD – tanah sedang",
                                     "SE – tanah lunak"};
static_assert(std::size(k_site_names) == k_n_site_classes && std::size(k_site_labels) == k_n_site_classes);
const char* const k_risk_names[] = {"I", "II", "III", "IV"};
static_assert(std::size(k_risk_names) == k_n_risk_categories);

const char* const k_exposure_closed[] = {"B — perkotaan", "C — terbuka, rintangan tersebar", "D — datar, tak terhalang"};
const char* const k_exposure_list[] = {"B — perkotaan / pinggiran", "C — terbuka, rintangan tersebar",
                                       "D — datar, tak terhalang"};
static_assert(std::size(k_exposure_closed) == k_n_exposures && std::size(k_exposure_list) == k_n_exposures);

constexpr double k_soil_depth = 30.0;  // m, SNI 1726 §5.4: the top 30 m
constexpr double k_n_cap = 100.0;      // blows per 0.3 m, SNI 1726 §5.4.2

// Ie in its shortest plain form: "1", "1.25", "1.5".
std::string short_number(double x) {
    std::string t = fixed(x, 2);
    if (t.find('.') == std::string::npos) return t;
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
}

}  // namespace

std::span<const SeismicSystemRow> seismic_system_presets() { return k_seismic_systems; }

// The enumerator's value doubles as the row in `k_seismic_systems`, so the two must keep the same
// order. A system name without a preset gives nothing.
std::optional<std::size_t> seismic_preset_index(std::string_view system) {
    const SeismicSystem s = seismic_system_of(system);
    if (s == SeismicSystem::Other) return std::nullopt;
    return std::size_t(s);
}

void apply_seismic_preset(SeismicSettings& s, std::size_t preset) {
    if (preset >= k_seismic_systems.size()) return;
    apply_seismic_system(s, k_seismic_systems[preset]);
}

// A value outside the enum, which a cast can produce, gives a question mark instead of a read past
// the table. The other name functions of this kind do the same.
const char* site_class_name(SiteClass site) {
    const auto i = std::size_t(site);
    return i < k_n_site_classes ? k_site_names[i] : "?";
}
const char* site_class_label(SiteClass site) {
    const auto i = std::size_t(site);
    return i < k_n_site_classes ? k_site_labels[i] : "?";
}
const char* risk_category_name(RiskCategory risk) {
    const auto i = std::size_t(risk);
    return i < k_n_risk_categories ? k_risk_names[i] : "?";
}

// Both borders belong to SD: exactly 50 and exactly 15 give SD. A NaN fails both tests and ends as
// SE.
SiteClass site_class_from_n_spt(double n_bar) {
    if (n_bar > 50.0) return SiteClass::SC;
    if (n_bar >= 15.0) return SiteClass::SD;
    return SiteClass::SE;
}

// Averages by depth over blow count, so soft layers weigh more. For layers of 10 m with N 5, 10 m
// with N 20 and 20 m with N 60, the last counts for 10 m only; 30 / (2 + 0.5 + 0.167) = 11.25,
// which is SE.
NsptAverage average_n_spt(std::span<const SoilLayer> layers) {
    NsptAverage a;
    double sum = 0.0;
    for (const SoilLayer& l : layers) {
        if (a.depth >= k_soil_depth) break;
        // A skipped layer adds no depth either, so the layers below it move up into the 30 m.
        if (!(l.thickness > 0.0) || !(l.nspt > 0.0)) continue;  // NaN counts as nothing too
        const double di = std::min(l.thickness, k_soil_depth - a.depth);
        a.depth += di;
        sum += di / std::min(l.nspt, k_n_cap);
    }
    // Without a usable layer `counted` stays false and the average and class keep their defaults;
    // this also avoids 0 / 0.
    a.counted = sum > 0.0;
    if (a.counted) {
        a.n_bar = a.depth / sum;
        a.site = site_class_from_n_spt(a.n_bar);
    }
    return a;
}

std::string n_spt_line(const NsptAverage& a) {
    return "N-rata = Σdi/Σ(di/Ni) = " + fixed(a.n_bar, 1) + " (kedalaman " + fixed(a.depth, 1) + " m) → " +
           site_class_name(a.site);
}

// The small tolerance lets layer thicknesses that add up to 30 m with a rounding error pass as
// complete.
bool n_spt_short_of_30m(const NsptAverage& a) { return a.depth < 29.999999; }

void add_soil_layer(SoilData& soil) { soil.layers.push_back({2.0, 10.0}); }

void remove_soil_layer(SoilData& soil, std::size_t i) {
    if (i < soil.layers.size()) soil.layers.erase(soil.layers.begin() + std::ptrdiff_t(i));
}

std::vector<NamedValue> site_coefficient_rows(const fea::SiteCoefficients& c) {
    return {
        {"Fa / Fv", fixed(c.fa, 3) + " / " + fixed(c.fv, 3)},
        {"SMS / SM1", fixed(c.sms, 3) + " / " + fixed(c.sm1, 3) + " g"},
        {"SDS / SD1", fixed(c.sds, 3) + " / " + fixed(c.sd1, 3) + " g"},
        {"KDS · Ie", std::string(1, c.sdc) + " · " + short_number(c.ie)},
        {"Cu", fixed(fea::cu_coefficient(c), 2)},
    };
}

// Leaves 15 % of headroom above SDS: 0.8 g gives a scale of 0.92 g with grid lines every 0.23 g.
// The floor of 0.1 keeps the scale above zero when SDS is zero, since the plot divides by it.
double spectrum_top(const fea::SiteCoefficients& c) { return std::max(1.15 * c.sds, 0.1); }

std::array<double, 5> spectrum_grid_values(const fea::SiteCoefficients& c) {
    const double top = spectrum_top(c);
    std::array<double, 5> v{};
    for (std::size_t t = 0; t < v.size(); ++t) v[t] = double(t) * top / 4.0;
    return v;
}

// Samples evenly from 0 to `k_spectrum_t_max`, both ends included, which is why the step divides
// by the number of points less one.
std::vector<fea::SpectrumPoint> spectrum_points(const fea::SiteCoefficients& c) {
    std::vector<fea::SpectrumPoint> pts;
    pts.reserve(k_spectrum_points);
    for (std::size_t i = 0; i < k_spectrum_points; ++i) {
        const double t = double(i) * k_spectrum_t_max / double(k_spectrum_points - 1);
        pts.emplace_back(t, fea::spectral_acceleration(c, t));
    }
    return pts;
}

std::string spectrum_title(const fea::SiteCoefficients& c) {
    return "Sa (g) — SNI 1726:2019 · SDS " + fixed(c.sds, 3) + " · SD1 " + fixed(c.sd1, 3) + " · T0 " +
           fixed(c.t0, 3) + " · Ts " + fixed(c.ts, 3) + " s";
}

// Draws back to front: background, grid with values, time labels, curve, title. Grid and curve
// share `y_of`, so a line and a curve point of the same value meet.
void paint_spectrum_plot(paint::Painter& p, paint::Pt at, const fea::SiteCoefficients& c) {
    constexpr paint::Rgba grey{160, 160, 160, 255};
    paint::rect(p, at, {at.x + k_spectrum_width, at.y + k_spectrum_height}, 6.0f, paint::Rgba{14, 17, 22, 255},
                std::nullopt);
    const float l = at.x + 40.0f, r = at.x + k_spectrum_width - 40.0f;
    const float t = at.y + 30.0f, b = at.y + k_spectrum_height - 30.0f;
    const float w = r - l, h = b - t;
    const double top = spectrum_top(c);
    const auto y_of = [&](double sa) {
        // a value off the scale (a negative S1 typed in) stays inside the box
        const double f = std::isfinite(sa) ? std::clamp(sa / top, 0.0, 1.0) : 0.0;
        return b - float(f) * h;
    };
    for (const double v : spectrum_grid_values(c)) {
        const float y = y_of(v);
        paint::line(p, {l, y}, {r, y}, {0.5f, {45, 52, 64, 255}});
        paint::text(p, {l - 6.0f, y}, paint::Anchor::RightCenter, fixed(v, 2), 10.0f, grey);
    }
    // The labels 0 to 4 s sit at quarters of the width, while the curve is scaled by
    // `k_spectrum_t_max`; the two agree only as long as that constant is 4 s.
    for (int u = 0; u <= 4; ++u)
        paint::text(p, {l + float(u) / 4.0f * w, b + 12.0f}, paint::Anchor::Center, std::to_string(u) + " s", 10.0f,
                    grey);
    const std::vector<fea::SpectrumPoint> pts = spectrum_points(c);
    const auto at_point = [&](const fea::SpectrumPoint& q) {
        return paint::Pt{l + float(q.first / k_spectrum_t_max) * w, y_of(q.second)};
    };
    for (std::size_t i = 1; i < pts.size(); ++i)
        paint::line(p, at_point(pts[i - 1]), at_point(pts[i]), {2.0f, {70, 160, 255, 255}});
    paint::text(p, {at.x + 50.0f, at.y + 10.0f}, paint::Anchor::LeftTop, spectrum_title(c), 11.0f,
                {255, 255, 255, 255});
}

std::vector<std::string> elf_summary_lines(const AnalysisOutput& out) {
    std::vector<std::string> lines;
    for (const auto& [dir, r] : out.elf)
        lines.push_back(std::string(1, dir) + ": Ta " + fixed(r.ta, 3) + " s, T pakai " + fixed(r.t, 3) + " s, Cs " +
                        fixed(r.cs, 4) + ", W " + fixed(r.weight, 1) + " kN, V " + fixed(r.base_shear, 1) + " kN");
    return lines;
}

// The order matters: earthquake must be enabled and its load cases present before the analysis
// reads the project.
void compute_seismic(Document& doc, Results& results, Workspace& ws, Session& session) {
    touch_project(doc);
    doc.project.seismic.enabled = true;
    ensure_quake_cases(doc.project);
    analyse_project(doc, results, ws, session);
}

const char* exposure_closed_text(Exposure e) {
    const auto i = std::size_t(e);
    return i < k_n_exposures ? k_exposure_closed[i] : "?";
}
const char* exposure_list_text(Exposure e) {
    const auto i = std::size_t(e);
    return i < k_n_exposures ? k_exposure_list[i] : "?";
}

// Lists z as given, but takes the coefficient and the pressure at the height above the base: with
// a base at −2 m, level 4 m is evaluated at 6 m.
std::vector<WindPressureRow> wind_pressure_rows(const WindSettings& w, std::span<const double> levels, double zb) {
    std::vector<WindPressureRow> rows;
    for (const double z : levels) {
        if (!(z > zb + 1e-6)) continue;  // the base level itself has no storey
        // the analysis's Kz and qz take the height above the base and floor it at 4.6 m
        rows.push_back({z, wind_kz(w.exposure, z - zb), wind_qz(w, z - zb)});
    }
    return rows;
}

// The first elevation serves as the base, so the list has to come in ascending order. Without
// joints the table is emptied. It is a snapshot and does not follow later edits until computed
// again.
void compute_wind_pressure_table(Document& doc, Windows& win) {
    const std::vector<double> levels = joint_elevations(doc.project);
    const double zb = levels.empty() ? 0.0 : levels.front();
    win.wind.wind_pressure_table = wind_pressure_rows(doc.project.wind, levels, zb);
}

std::vector<std::string> wind_force_lines(const AnalysisOutput& out) {
    std::vector<std::string> lines;
    for (const WindLevel& l : out.wind_levels)
        lines.push_back(std::string("W") + l.direction + " z=" + fixed(l.z, 2) + " m: F = " + fixed(l.force, 2) +
                        " kN");
    return lines;
}

std::vector<std::string> mass_case_items(const Project& p) {
    std::vector<std::string> names;
    names.reserve(p.cases.size());
    for (const PCase& c : p.cases) names.push_back(c.name);
    return names;
}

// Starts with the first load case at factor 1.0; a project without cases adds nothing.
void add_mass_case(ModalSettings& m, std::span<const std::string> case_names) {
    if (case_names.empty()) return;
    m.mass_cases.push_back({case_names.front(), 1.0});
}

void remove_mass_case(ModalSettings& m, std::size_t i) {
    if (i < m.mass_cases.size()) m.mass_cases.erase(m.mass_cases.begin() + std::ptrdiff_t(i));
}

// ---------------------------------------------------------------- report and export windows

std::uint8_t shown_report_format(const ReportWindow& w) {
    // The user's own choice goes first, then the format the window was opened with, then HTML. The
    // codes are 0 for Word, 1 for PDF and 2 for HTML, and an unknown code falls back to Word.
    const std::uint8_t f = w.report_format_set ? w.report_format : w.report_window ? std::uint8_t(*w.report_window) : 2;
    return f < 3 ? f : 0;
}

void keep_report_format(ReportWindow& w, std::uint8_t format) {
    w.report_format = format < 3 ? format : 0;
    w.report_format_set = true;
}

// Missing results are passed as null pointers, which the writers have to expect. The pointers lead
// into `results`, so the input must be used before another run replaces them; the callers here
// build it right at the writer call. The same holds for the workbook and drawing inputs.
ReportInput report_input(const Document& doc, const Results& results, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.report.report_options, print_units(doc.project.units)};
}

WorkbookInput workbook_input(const Document& doc, const Results& results, const Workspace& ws, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.excel.excel_options, ws.result_display.result_index};
}

DrawingInput drawing_input(const Document& doc, const Results& results, const Windows& win) {
    return {doc.project, results.analysis ? &*results.analysis : nullptr, results.design ? &*results.design : nullptr,
            win.dxf.dxf_plan_levels, win.dxf.dxf_elevations};
}

// Runs only what is missing. A false return means that no analysis could be had. A design that
// fails still returns true, so callers must allow for an absent design.
bool make_results_available(Document& doc, Results& results, Workspace& ws, Session& session) {
    if (!results.analysis) analyse_project(doc, results, ws, session);
    if (!results.analysis) return false;
    if (!results.design) design_project(doc, results, ws, session);
    return true;
}

namespace {

// The report document of the format: HTML as it is, Word and PDF through their writers.
fea::Result<std::string> report_bytes(const Document& doc, const Results& results, const Windows& win, std::uint8_t format, const ReportWriters& w) {
    // All formats start from the same HTML, so they share their content; Word and PDF are written
    // from the blocks parsed out of it.
    const std::string html = w.html(report_input(doc, results, win));
    if (format == 2) return html;
    const std::vector<DocBlock> blocks = w.blocks(html);
    const DocInfo info = report_doc_info(doc.project);
    return format == 1 ? w.pdf(blocks, info) : w.docx(blocks, info);
}

// Tests every function object that `report_bytes` will call for this format, since calling an
// empty `std::function` throws. HTML needs the first writer only.
bool can_write(std::uint8_t format, const ReportWriters& w) {
    if (!w.html) return false;
    if (format == 2) return true;
    return w.blocks && (format == 1 ? bool(w.pdf) : bool(w.docx));
}

void save_report(App& app, const ReportWriters& w) {
    const std::uint8_t format = shown_report_format(app.win.report);
    // Checked before the results are made available, so that no long analysis runs for a report
    // that cannot be written.
    if (!can_write(format, w)) {
        refuse_missing_writer(app.session, "Laporan", "Report");
        return;
    }
    if (!make_results_available(app.doc, app.results, app.ws, app.session)) return;
    const auto bytes = report_bytes(app.doc, app.results, app.win, format, w);
    if (!bytes) {
        show_message(app.session, tr("Laporan", "Report"), bytes.error());
        return;
    }
    const ReportFormatRow& f = k_report_formats[format];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(app.session, status->text);
}

}  // namespace

// Print takes precedence over preview when both are asked for; save is independent and comes last.
// The window closes after a save request whether or not a file was written.
void serve_report_requests(App& app, ReportRequests rq, const ReportWriters& w) {
    if (rq.print) {
        if (!w.html || !w.blocks || !w.pdf) {
            refuse_missing_writer(app.session, "Cetak", "Print");
        } else if (make_results_available(app.doc, app.results, app.ws, app.session)) {
            const std::vector<DocBlock> blocks = w.blocks(w.html(report_input(app.doc, app.results, app.win)));
            finish_print(app.session, w.pdf(blocks, report_doc_info(app.doc.project)), w.open_file);
        }
    } else if (rq.preview) {
        build_report(app, w);
    }
    if (rq.save) {
        save_report(app, w);
        close_report_window(app);
    }
}

// Makes the pages first and replaces the old preview only afterwards, so the earlier one stays
// when the writer or the analysis is missing.
void build_report(App& app, const ReportWriters& w) {
    if (!w.build_preview) {
        refuse_missing_writer(app.session, "Laporan", "Report");
        return;
    }
    if (!make_results_available(app.doc, app.results, app.ws, app.session)) return;
    ReportPages pages = w.build_preview(report_input(app.doc, app.results, app.win));
    drop_report_preview(app.win.preview);  // its texture names are taken again below
    ReportPreview pv;
    pv.images = load_preview_images(pages.pngs, app.win.preview.textures);
    // Images are matched to blocks by index, so the list is brought to the same length; this has
    // to happen before the blocks are moved out of `pages`.
    pv.images.resize(pages.blocks.size());
    pv.blocks = std::move(pages.blocks);
    pv.project_name = app.doc.project.info.name;
    app.win.preview.report_preview = std::move(pv);
    // the fingerprint of the model just written, not one taken up to half a second before an edit
    take_fingerprint(app.doc, app.session.clock);
    app.win.preview.preview_fingerprint = preview_stamp(app.doc);
}

// Gives one entry per input and leaves it empty for blocks without a picture, unreadable data or a
// texture that was not created, so the indices stay aligned with the blocks. An id of 0 stands for
// failure.
std::vector<std::optional<PreviewImage>> load_preview_images(const std::vector<std::string>& pngs,
                                                             const PreviewTextures& textures) {
    std::vector<std::optional<PreviewImage>> out(pngs.size());
    if (!textures.load) return out;
    for (std::size_t k = 0; k < pngs.size(); ++k) {
        if (pngs[k].empty()) continue;
        const std::optional<RgbaImage> img = png_to_texture(pngs[k]);
        if (!img) continue;  // its place stays empty
        const std::uint64_t id = textures.load("prev" + std::to_string(k), *img);
        if (id != 0) out[k] = PreviewImage{id, float(img->width), float(img->height)};
    }
    return out;
}

// The textures are owned by the preview and go back through the release function before the record
// of their ids is cleared; afterwards nothing could find them.
void drop_report_preview(ReportPreviewWindow& w) {
    if (w.report_preview && w.textures.release)
        for (const std::optional<PreviewImage>& img : w.report_preview->images)
            if (img) w.textures.release(img->texture);
    w.report_preview.reset();
}

// The window is closed first, so it is gone on every way out, including a refusal.
// `serve_dxf_export` does the same, but draws from the results already there and starts no run.
void serve_excel_export(App& app, const ExportWriters& w) {
    app.win.excel.open = false;
    if (!w.xlsx) {
        refuse_missing_writer(app.session, "Excel", "Excel");
        return;
    }
    make_results_available(app.doc, app.results, app.ws, app.session);  // the workbook is written also without results
    const auto bytes = w.xlsx(workbook_input(app.doc, app.results, app.ws, app.win));
    if (!bytes) {
        show_message(app.session, "Excel", bytes.error());
        return;
    }
    if (const auto status = save_file_dialog("model.xlsx", "xlsx", *bytes)) notify(app.session, status->text);
}

void serve_dxf_export(App& app, const ExportWriters& w) {
    app.win.dxf.open = false;
    if (!w.dxf) {
        refuse_missing_writer(app.session, "Ekspor DXF", "DXF export");
        return;
    }
    const std::string text = w.dxf(drawing_input(app.doc, app.results, app.win));
    if (const auto status = save_file_dialog("Gambar_Kerja.dxf", "dxf", text)) notify(app.session, status->text);
}

std::vector<std::string> dxf_level_labels(const Project& p) {
    const std::vector<double> zs = joint_elevations(p);
    const std::vector<std::string> names = level_names(p, zs);
    std::vector<std::string> out;
    out.reserve(zs.size());
    for (std::size_t k = 0; k < zs.size(); ++k)
        out.push_back((k < names.size() ? names[k] : std::string()) + " (z = " + fixed(zs[k], 2) + ")");
    return out;
}

// Gives one record per section, in section order, so table rows can be indexed by section.
// Sections without forces keep a default record that carries just their index.
std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o) {
    std::vector<SectionForceEnvelope> used = section_force_envelope(p, o);
    std::vector<SectionForceEnvelope> out(p.sections.size());
    for (std::size_t s = 0; s < out.size(); ++s) out[s].section = s;
    for (SectionForceEnvelope& r : used)
        if (r.section < out.size()) out[r.section] = std::move(r);
    return out;
}

std::string max_force_cell(const ForceMax& m) {
    // Zero, negative and NaN all show a dash.
    if (!(m.value > 0.0)) return "-";
    // Values from 100 get one decimal and smaller ones two; the member number is shown counting
    // from 1, so frame 0 reads E1.
    return fixed(m.value, m.value >= 100.0 ? 1 : 2) + "\nE" + std::to_string(m.frame + 1) + " · " + m.set;
}

// Rebuilds the table only when the results generation or the number of sections or members
// changes, as it is asked for repeatedly while shown. The reference points into `results` and its
// content is replaced at the next rebuild.
const std::vector<SectionForceEnvelope>& cached_max_forces(const Document& doc, Results& results) {
    const std::array<std::uint64_t, 3> key{results.results_generation, doc.project.sections.size(),
                                           doc.project.frames.size()};
    if (!results.analysis) {
        results.max_forces_rows.clear();
        results.max_forces_key = {~std::uint64_t(0), 0, 0};
    } else if (key != results.max_forces_key) {
        results.max_forces_rows = max_forces_records(doc.project, *results.analysis);
        results.max_forces_key = key;
    }
    return results.max_forces_rows;
}

PreviewHeadingStyle preview_heading_style(int level) {
    const bool major = level == 1 || level == 2;
    return {major ? 10.0f : 4.0f, level == 1 ? 24.0f : level == 2 ? 18.0f : 14.0f, major};
}

PreviewTextStyle preview_paragraph_style(bool large, bool note) {
    return {large ? 18.0f : note ? 11.0f : 13.0f, note};
}

float preview_list_indent(int level) {
    return std::round(14.0f * float(std::max(level, 0)) * 32.0f) / 32.0f;
}

// Pictures are shown at 80 % of their pixel width, limited by the room and by 860 points, with the
// proportions kept: 1000×500 becomes 800×400. Narrow ones count as 200 wide, so 100×50 grows to
// 160×80.
std::array<float, 2> preview_picture_size(float width_px, float height_px, float available) {
    const float w = std::min({available, 0.8f * std::max(width_px, 200.0f), 860.0f});
    return {w, height_px * w / std::max(width_px, 1.0f)};
}

float preview_page_width(float available) { return std::max(available, k_preview_min_width); }

std::uint64_t preview_stamp(const Document& doc) {
    // two 64-bit hashes into one, as boost's hash_combine widened to 64 bits
    const std::uint64_t info = project_info_hash(doc.project.info);
    // Both hashes enter the stamp, so a changed project title makes the preview stale even when
    // the model's fingerprint stays the same. Plain xor would cancel equal hashes; the shifts and
    // the constant spread the bits.
    return doc.fingerprint ^ (info + 0x9e3779b97f4a7c15ull + (doc.fingerprint << 6) + (doc.fingerprint >> 2));
}

bool preview_stale(const Document& doc, const Windows& win) { return win.preview.preview_fingerprint != preview_stamp(doc); }

// Action 1 saves PDF, 2 saves Word and 3 prints. The blocks are those on display, so the output
// matches the preview even if the model has changed since, while the document info is taken from
// the present project.
void serve_preview_action(Document& doc, Windows& win, Session& session, std::uint8_t action, const ReportWriters& w) {
    if (!win.preview.report_preview || action < 1 || action > 3) return;
    const std::vector<DocBlock>& blocks = win.preview.report_preview->blocks;
    const DocInfo info = report_doc_info(doc.project);
    if (action == 3) {
        if (!w.pdf) refuse_missing_writer(session, "Cetak", "Print");
        else finish_print(session, w.pdf(blocks, info), w.open_file);
        return;
    }
    const bool word = action == 2;
    const auto& writer = word ? w.docx : w.pdf;
    const char* title = word ? "Word" : "PDF";
    if (!writer) {
        refuse_missing_writer(session, title, title);
        return;
    }
    const auto bytes = writer(blocks, info);
    if (!bytes) {
        show_message(session, title, bytes.error());
        return;
    }
    // Row 0 of the format table is Word and row 1 is PDF, the same codes as in
    // `shown_report_format`.
    const ReportFormatRow& f = k_report_formats[word ? 0 : 1];
    if (const auto status = save_file_dialog(f.file_name, f.filter, *bytes)) notify(session, status->text);
}

// ---------------------------------------------------------------- bars-of-type window

namespace {

const double k_type_bar_diameters[] = {10, 13, 16, 19, 22, 25, 29, 32, 36};

// The first zone fills the support bars and the stirrup spacing, the second the span bars. Missing
// zones leave the defaults. `col_count` is not set, which is how `set_rebar_mode` tells a beam
// from a column.
TypeBarsSeed beam_seed(const BeamType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.stirrup_dia;
    if (!t.zones.empty()) {
        s.bars[0] = t.zones[0].top_bars;
        s.bars[1] = t.zones[0].bottom_bars;
        s.s_stirrup = t.zones[0].stirrup_spacing;
    }
    if (t.zones.size() > 1) {
        s.bars[2] = t.zones[1].top_bars;
        s.bars[3] = t.zones[1].bottom_bars;
    }
    return s;
}

TypeBarsSeed column_seed(const ColumnType& t) {
    TypeBarsSeed s;
    s.d_main = t.bar_dia;
    s.d_stirrup = t.tie_dia;
    s.s_stirrup = t.spacing_outside_lo;
    s.col_count = t.bar_count;
    return s;
}

}  // namespace

// The key may be older than the last design run, so the type index and its section are both
// checked. If they no longer fit, or there is no design, the view has the section's name and an
// empty type name.
TypeBarsView type_bars_view(const Project& p, const std::optional<DesignResults>& d, const App::TypeBarsKey& key) {
    TypeBarsView v;
    if (key.section >= p.sections.size()) return v;
    v.section_name = p.sections[key.section].name;
    if (!d) return v;
    const MemberTypes& types = d->types;
    if (!key.column && key.type < types.beams.size() && types.beams[key.type].section == key.section) {
        const BeamType& t = types.beams[key.type];
        v.type_name = t.name;
        v.seed = beam_seed(t);
        v.max_ratio = t.max_ratio;
    } else if (key.column && key.type < types.columns.size() && types.columns[key.type].section == key.section) {
        const ColumnType& t = types.columns[key.type];
        v.type_name = t.name;
        v.is_column = true;
        v.seed = column_seed(t);
        v.max_ratio = t.max_ratio;
    }
    // the bars live in the section, so every other type on it takes them too
    if (v.type_name.empty()) return v;
    // Goes through beams and columns alike and leaves out the type being edited; the flag is
    // needed because a beam and a column type may have the same index.
    const auto others = [&](const auto& list, bool column) {
        for (std::size_t k = 0; k < list.size(); ++k)
            if (list[k].section == key.section && !(column == key.column && k == key.type))
                v.also_types.push_back(list[k].name);
    };
    others(types.beams, false);
    others(types.columns, true);
    return v;
}

std::string type_bars_label(const TypeBarsView& v) {
    return std::string(tr("Tulangan tipe", "Bars of type")) + " " + v.type_name + " — " + v.section_name;
}

// Looks for the member among the beam types, then the column types. If it belongs to none, the
// type index is the largest possible value, which fails the range checks in `type_bars_view` and
// so opens the window without a type.
App::TypeBarsKey type_bars_key_of_member(const std::optional<DesignResults>& d, std::size_t member, std::size_t section) {
    if (d) {
        for (std::size_t k = 0; k < d->types.beams.size(); ++k) {
            const BeamType& t = d->types.beams[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {false, k, t.section};
        }
        for (std::size_t k = 0; k < d->types.columns.size(); ++k) {
            const ColumnType& t = d->types.columns[k];
            if (std::find(t.members.begin(), t.members.end(), member) != t.members.end()) return {true, k, t.section};
        }
    }
    return {false, std::size_t(-1), section};
}

void set_rebar_mode(Rebar& r, RebarMode mode, const std::optional<TypeBarsSeed>& seed) {
    // The designed bars are copied only on the change from Design to Check, as a starting point
    // for editing. Choosing Check again keeps what the user has typed since, and going back to
    // Design leaves the bars as they are.
    if (r.mode == RebarMode::Design && mode == RebarMode::Check && seed) {
        r.d_main = seed->d_main;
        r.d_stirrup = seed->d_stirrup;
        // Stirrup spacing starts at 50 mm or more, which also covers a seed whose spacing was left
        // at zero.
        r.s_stirrup = std::max(seed->s_stirrup, 50.0);
        if (seed->col_count != 0) r.col_bars = seed->col_count;
        else r.beam_bars = seed->bars;
    }
    r.mode = mode;
}

std::uint32_t column_bar_count(std::int64_t typed) {
    const std::int64_t n = std::clamp<std::int64_t>(typed, 4, 64);
    // Rounds up to a multiple of four after limiting to 4 to 64: 10 becomes 12, 64 stays 64, and 0
    // becomes 4. The limits come first, so the cast cannot overflow.
    return std::uint32_t((n + 3) / 4 * 4);
}

std::span<const double> bar_diameter_options() { return k_type_bar_diameters; }

// A ratio of exactly 1 passes. Infinite and NaN ratios are shown in grey, and the wording follows
// the comparison: NaN and plus infinity read as not fulfilled.
TypeRatioLine type_ratio_line(double ratio) {
    const bool ok = ratio <= 1.0;  // false for NaN
    const paint::Rgba colour = !std::isfinite(ratio) ? paint::Rgba{130, 130, 130, 255}
                               : ok                  ? paint::Rgba{40, 190, 90, 255}
                                                     : paint::Rgba{235, 45, 45, 255};
    return {std::string(tr("Rasio maks tipe ini", "Max ratio of this type")) + ": " + fixed(ratio, 3) + " " +
                (ok ? tr("— memenuhi", "— OK") : tr("— TIDAK memenuhi", "— FAILS")),
            colour};
}

// Going back must set Design mode before the run, because the design reads the section's mode.
// Apply and back share one run even when both are requested. The window is closed last, since its
// key is needed up to that point, and a key whose section is gone starts nothing.
void apply_type_bars_requests(App& app, const TypeBarsRequests& r) {
    if (app.win.type_bars && app.win.type_bars->section < app.doc.project.sections.size()) {
        if (r.back) {
            touch_project(app.doc);
            app.doc.project.sections[app.win.type_bars->section].rebar.mode = RebarMode::Design;
        }
        if (r.apply || r.back) {
            drop_design(app.results);
            design_project(app.doc, app.results, app.ws, app.session);
        }
    }
    if (!r.keep_open) app.win.type_bars.reset();
}

}  // namespace tavik
