// The Define window without the toolkit: materials (SNI automatic properties, timber reference
// rows, rebar grades), frame sections (list rows, editor shapes, reinforcement sketch, property
// texts), slab and deck types, foundations, and the steel profile library window. The toolkit
// draws them in gui/define_window_ui.cpp.
#pragma once

#include "app/document.hpp"
#include "app/number_field.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
#include "project/types.hpp"
#include "report/document.hpp"
#include "report/report_input.hpp"
#include "report/report_pages.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

// The pages of the Define window, in tab order.
enum class DefinePage : std::uint8_t { Materials, Sections, Slabs, Foundations };

inline constexpr std::size_t k_n_define_pages = 4;

struct DefineWindow {
    std::optional<DefinePage> define_page;  // none: closed
    std::optional<std::size_t> define_row;
    float define_pane_width = 270.0f;  // points, the section page's list pane (220 to 420)
    bool add_section_request = false;
    FieldFaults faults;  // fields showing a refused or clamped value: OK waits
};

struct LibraryWindow {
    bool open = false;
    std::string library_search;  // kept while the program runs
};

// The Define window's requests of one frame.
struct DefineWindowRequests {
    bool ok = false;  // OK closes the window
};
// The library window's requests of one frame.
struct LibraryRequests {
    std::optional<std::size_t> pick;  // a profile row
};

// ---------------------------------------------------------------- Define dialog
// Materials (SNI automatic properties, timber reference rows, rebar grades) and frame sections
// (list rows, editor shapes, reinforcement sketch, property texts). Strengths and E are stored
// in kPa and shown in MPa; section dimensions in mm.

// One steel grade of SNI 1729 / ASTM, MPa.
struct SteelGradeRow {
    const char* name;
    double fy;  // MPa
    double fu;  // MPa
};
inline constexpr SteelGradeRow k_steel_grades[] = {
    {"BJ 34", 210, 340}, {"BJ 37", 240, 370}, {"BJ 41", 250, 410},
    {"BJ 50", 290, 500}, {"BJ 55", 410, 550}, {"A992 / BJ 345", 345, 450},
};
// The first grade whose fy lies less than 0.5 MPa from `fy_mpa`.
std::optional<std::size_t> steel_grade_match(double fy_mpa);
// The Grade box text of a steel material: the matching grade's name, else "lainnya" / "other".
std::string steel_grade_shown(const Material& m);
// "BJ 41  (fy 250 / fu 410)".
std::string steel_grade_entry(const SteelGradeRow& g);
// The grade list's click: strength and fu of row `row`.
void pick_steel_grade(Material& m, std::size_t row);

// While `manual` is off: steel E 200 000 MPa, ν 0.3, γ 77 and fu from the grade (1.4·fy
// without one, fy > 0 only); concrete E = 4700·√fc' (fc' > 0, SNI 2847 §19.2.2.1), ν 0.2, γ 24.
void apply_auto_properties(Material& m);
// β1 of SNI 2847 Table 22.2.2.4.3.
double beta1_of(double fc_mpa);
// The Derived cell: the steel or concrete line, empty for timber and other materials.
std::string material_derived_text(const Material& m);
// Cube grade K shown for a concrete: fc' / 0.083.
double concrete_k_grade(const Material& m);
// An edited K: fc' = round(0.083·K·10) / 10 MPa.
void set_concrete_k_grade(Material& m, double k);
// Timber grade code E·· of SNI 7973: round(E / 1000 + 1), E in MPa.
int timber_grade_code(const Material& m);
// An edited code: E = (code − 1)·1000 MPa.
void set_timber_grade_code(Material& m, int code);
// The Type box: the kind's name and the list order Concrete, Steel, Timber, Other.
const char* material_kind_name(MaterialKind k);
inline constexpr MaterialKind k_material_kind_order[] = {MaterialKind::Concrete, MaterialKind::Steel,
                                                         MaterialKind::Timber, MaterialKind::Other};

// The add buttons: label, tooltip (may be empty) and the material appended.
struct MaterialAddButton {
    const char* label_id;
    const char* label_en;
    Material material;
};
std::span<const MaterialAddButton> material_add_buttons_table();

// The timber row of material `m`: the first row holding it, appended when missing (Fb from the
// strength, Emin = E/2, Ke 1). Returns its index in `p.timber`.
std::size_t ensure_timber_row(Project& p, std::size_t m);
// Fb, Ft, Fc, Fv and Emin all above 0.
bool timber_row_complete(const TimberRef& t);

// Removes material m unless a section or slab type uses it or it is the last one (then "in
// use" is notified). Later indices of sections, slab types and timber rows move down; the
// removed material's own timber rows go with it. True when removed.
bool remove_material(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t m);

// The rebar grade box: the stored name when it is a grade whose fy matches, else the first of
// BjTP 280, BjTS 420A, BjTS 520 matching fy within 0.5 MPa, else "Manual".
std::string rebar_grade_shown(std::string_view name, double fy);
// "BjTS 420A  (fy 420 / fu 525 MPa)".
std::string rebar_grade_entry(const RebarGradeRow& g);
// "fu 525 MPa · Es 200 000 MPa" (main bars) or "fu 350 MPa" (stirrups), fu by `rebar_fu`.
std::string rebar_fu_text(std::string_view grade, double fy, bool with_es);

// The bar diameters of the diameter box, mm.
inline constexpr double k_bar_diameters[] = {6, 8, 10, 12, 13, 14, 16, 17, 19, 20, 22, 25, 28, 29, 32, 36, 40, 48, 50};
// "D19"; a value off the list rounded to whole millimetres.
std::string bar_diameter_text(double d);

// The nine shape kinds of the editor, in `Shape` variant order.
inline constexpr std::size_t k_n_shape_kinds = std::variant_size_v<Shape>;
// The name of kind `kind` (the panels' `shape_kind_name` of a shape holding it).
const char* shape_kind_at(std::size_t kind);
// A new shape of a kind with the editor's start values.
Shape new_shape(std::size_t kind);
// The Shape box's pick: another kind replaces the shape, the current kind keeps it.
void pick_shape_kind(Shape& s, std::size_t kind);
// One dimension field of the editor: its label and the value it edits.
struct DimField {
    const char* label;
    double* value;
};
std::vector<DimField> shape_dim_fields(Shape& s);
// A dimension as `labeled_drag_dim` holds it: 0.01 to 10 000 000.
double clamp_dimension(double v);

// The material shown for a section: index min(material, n − 1); none without materials.
std::optional<std::size_t> section_material(const Project& p, const FrameSection& s);
bool section_is_concrete(const Project& p, const FrameSection& s);
// Members per section, counted in one pass over the members.
std::vector<std::size_t> section_member_counts(const Project& p);
// "   Rectangle · fc' 30 · A 1500.0 cm² · 4 elemen".
std::string section_row_line(const Project& p, std::size_t i, std::size_t n_members);

// "+ New": "S" + new count, Rect 300 × 500, default bars, role Auto, the second material when
// there are two or more; made current. No undo checkpoint.
void add_new_section(Document& doc, Windows& win);
// A copy named "… (copy)" appended and made current.
void copy_section(Document& doc, Windows& win, std::size_t s);
// Removes an unused section (the only one stays silently); later member indices move down.
void delete_section(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t s);
// The section to edit, made valid and stored in `define_row`; none without sections.
std::optional<std::size_t> current_section(Document& doc, Windows& win);
// "⇨ Pakai ke elemen terpilih (3)".
std::string assign_button_text(std::size_t n_selected);

// Slab and deck types (page 2). Areas refer to a type by index, kept valid by the removal.
// The kinds the Type box offers; a stored Wall is shown but not offered.
inline constexpr AreaKind k_slab_kind_choices[] = {AreaKind::Slab, AreaKind::Deck, AreaKind::Roof, AreaKind::Panel};
const char* slab_kind_name(AreaKind k);
// The material shown for a slab type: index min(material, n − 1); none without materials.
std::optional<std::size_t> slab_material(const Project& p, const SlabType& t);
// "+ Pelat": "Pelat " + (count + 1) in both languages, 120 mm, D10 at 150; material 1 with two
// or more materials, else 0 (also for a project without materials).
SlabType new_slab_type(const Project& p);
// The copy of type t named "… (copy)", appended.
void copy_slab_type(Project& p, std::size_t t);
// Removes type t unless an area uses it or it is the only type ("Tipe pelat dipakai." then);
// later area indices move down. True when removed.
bool delete_slab_type(Document& doc, Workspace& ws, Windows& win, Session& session, std::size_t t);
// "Assign": the hint that area sections are changed in the right panel, with areas selected.
void slab_assign_hint(Workspace& ws, Session& session);

// Foundations (page 3): the default foundation in the design preferences and the types of
// support joints (`PJoint.foundation`).
// "+ Telapak": "F" + (count + 1), 1500 × 1500 × 400, qa 150, one pile count, D16 at 150.
Foundation new_spread_footing(const Project& p);
// "+ Pile cap": "PC" + (count + 1), piles D400 × 12 m, D19 at 150, the rest chosen by the design.
Foundation new_pile_cap(const Project& p);
// Removes type f without an in-use check: joints on f fall back to the default, later ones move down.
void delete_foundation(Project& p, std::size_t f);
// The selection becomes every support joint (members and areas dropped), as the explorer's
// supports row selects them.
void select_all_supports(Document& doc, Workspace& ws);
// Every selected joint takes foundation type k; nothing else changes.
void assign_foundation(Document& doc, Workspace& ws, std::size_t k);
// The explanation of the default pile's capacity over the project's N-SPT layers (fc' 25, fy 420).
std::string default_pile_text(const Project& p);

// The steel profile library window. Lower-casing is the full Unicode mapping (root locale);
// text that is not valid UTF-8 is lower-cased byte by byte in ASCII.
std::string lower_text(std::string_view utf8);
// Library indices, in library order, of the profiles whose lower-cased name, else family,
// contains the lower-cased query; every index for an empty query.
std::vector<std::size_t> library_search_filter(std::span<const SteelProfile> library, std::string_view query);
// The four text cells of a table row: family, name, A in cm² (two decimals), I33 in cm⁴ (none).
std::array<std::string, 4> library_row_cells(const SteelProfile& p);
// The import button: a picked JSON file queued as a steel library.
void import_steel_library(Document& doc);

// The requests a Define page raises while it is drawn; carried out right after its table.
struct DefineRequests {
    std::optional<std::size_t> remove_material, copy_section, delete_section, assign_section;
    std::optional<std::size_t> copy_slab, delete_slab, delete_foundation, assign_foundation;
};
void apply_define_requests(App& app, DefineRequests& r);

// The reinforcement sketch of a concrete Rect or Circle section; none for other shapes.
enum class RebarLayout : std::uint8_t { None, Circular, Beam, Column };
RebarLayout rebar_layout(const Shape& shape, Role role, bool concrete);
std::optional<SectionSketch> rebar_sketch(const Shape& shape, Role role, const Rebar& rebar, bool concrete);

// Radius of gyration in cm of I (m⁴) over A (m²); 0 for A ≤ 0.
double radius_of_gyration_cm(double i, double a);
// "99999.99 cm⁴", or "1.235e5 cm⁴" from 100 000 up.
std::string property_value_text(double v, const char* unit);
// The ten label / value cells of the property box, row by row.
struct PropertyCell {
    const char* label;
    std::string value;
};
std::array<PropertyCell, 10> section_property_cells(const SectionProps& sp);

}  // namespace tavik
