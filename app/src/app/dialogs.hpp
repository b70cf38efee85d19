// The definition, settings and output dialogs without the toolkit: their row descriptions,
// form defaults and apply steps on the application state. The toolkit draws them from
// gui/dialogs.hpp.
#pragma once

#include "app/app.hpp"
#include "app/panels_model.hpp"
#include "app/report_doc.hpp"
#include "base/paint.hpp"
#include "design/sketch.hpp"
#include "drawing/drawing_input.hpp"
#include "interop/export.hpp"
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
bool remove_material(App& app, std::size_t m);

// The rebar grade box: the stored name when it is a grade whose fy matches, else the first of
// BjTP 280, BjTS 420A, BjTS 520 matching fy within 0.5 MPa, else "Manual".
std::string rebar_grade_shown(std::string_view name, double fy);
// "BjTS 420A  (fy 420 / fu 525 MPa)".
std::string rebar_grade_entry(const RebarGradeRow& g);
// "fu 525 MPa · Es 200 000 MPa" (main bars) or "fu 350 MPa" (stirrups), fu by `rebar_fu`.
std::string rebar_fu_text(std::string_view grade, double fy, bool with_es);

// The bar diameters of the diameter box, mm.
inline constexpr double k_bar_diameters[] = {6,  8,  10, 12, 13, 14, 16, 17, 19, 20,
                                             22, 25, 28, 29, 32, 36, 40, 48, 50};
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
void copy_section(App& app, std::size_t s);
// Removes an unused section (the only one stays silently); later member indices move down.
void delete_section(App& app, std::size_t s);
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
void assign_foundation(App& app, std::size_t k);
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

// ---------------------------------------------------------------- seismic, wind and modal windows
// The seismic window (SNI 1726:2019 site, system, soil and mass input beside its design
// spectrum), the wind window (SNI 1727:2020 input and velocity-pressure table) and the modal
// mass-source window: their preset table, the N-SPT average, the plotted spectrum and the texts.
// Accelerations in g, periods in s, lengths in m, pressures in kN/m².

// One seismic force-resisting system with its SNI 1726 Table 12 coefficients.
using SeismicSystemPreset = SeismicSystemRow;
// The rows of `k_seismic_systems` (project/seismic_systems.hpp).
std::span<const SeismicSystemPreset> seismic_system_presets();
// The preset whose name equals `system` byte for byte; none for a text of no preset.
std::optional<std::size_t> seismic_preset_index(std::string_view system);
// Writes the preset's name, R, Ω0, Cd, Ct and x; ρ and the site stay. An index past the table does nothing.
void apply_seismic_preset(SeismicSettings& s, std::size_t preset);

const char* site_class_name(SiteClass site);   // "SA" … "SE"
const char* site_class_label(SiteClass site);  // "SD – tanah sedang"
const char* risk_category_name(RiskCategory risk);  // "I" … "IV"
inline constexpr std::size_t k_n_site_classes = 5, k_n_risk_categories = 4;

// The average N-SPT of the top 30 m (SNI 1726 §5.4.2): N̄ = Σdi / Σ(di/Ni), Ni capped at 100;
// layers of no thickness or no blow count are left out.
struct NsptAverage {
    bool counted = false;  // at least one layer counts
    double n_bar = 0.0;
    double depth = 0.0;    // m, Σdi, at most 30
    SiteClass site = SiteClass::SE;  // SNI 1726 Table 3 by N̄
};
NsptAverage average_n_spt(std::span<const SoilLayer> layers);
// > 50 SC, 15 … 50 SD, < 15 SE.
SiteClass site_class_from_n_spt(double n_bar);
// "N-rata = Σdi/Σ(di/Ni) = 23.4 (kedalaman 30.0 m) → SD"
std::string n_spt_line(const NsptAverage& a);
// Less than 30 m of counted soil.
bool n_spt_short_of_30m(const NsptAverage& a);
// A layer of 2.0 m with N 10 below the last one.
void add_soil_layer(SoilData& soil);
// Removes layer i, keeping the others in order; an index past the list does nothing.
void remove_soil_layer(SoilData& soil, std::size_t i);

struct NamedValue {
    std::string name;
    std::string value;
};
// "Fa / Fv", "SMS / SM1", "SDS / SD1", "KDS · Ie", "Cu" of the site coefficients.
std::vector<NamedValue> site_coefficient_rows(const fea::SiteCoefficients& c);

// The spectrum plot: the top of its scale max(1.15·SDS, 0.1) g, its five grid values and the
// 401 points T = 0 … 4 s (0.01 s steps) of the analysis's own spectrum rule.
inline constexpr std::size_t k_spectrum_points = 401;
inline constexpr double k_spectrum_t_max = 4.0;  // s
double spectrum_top(const fea::SiteCoefficients& c);
std::array<double, 5> spectrum_grid_values(const fea::SiteCoefficients& c);
std::vector<fea::SpectrumPoint> spectrum_points(const fea::SiteCoefficients& c);
// "Sa (g) — SNI 1726:2019 · SDS 0.528 · SD1 0.400 · T0 0.152 · Ts 0.758 s"
std::string spectrum_title(const fea::SiteCoefficients& c);
inline constexpr float k_spectrum_width = 640.0f, k_spectrum_height = 380.0f;  // points
// The plot into the 640 × 380 area at `at`: background, grid with its labels, period labels,
// the curve of `spectrum_points` as 400 segments and the title, in that order.
void paint_spectrum_plot(paint::Painter& p, paint::Pt at, const fea::SiteCoefficients& c);
// One line per stored equivalent-lateral-force summary, stored order:
// "X: Ta 0.512 s, T pakai 0.717 s, Cs 0.0660, W 12345.6 kN, V 814.8 kN".
std::vector<std::string> elf_summary_lines(const AnalysisOutput& out);

// The seismic window's Compute: seismic on, its cases made, then the analysis (no checkpoint).
void compute_seismic(Document& doc, Results& results, Workspace& ws, Session& session);

// Exposure texts: closed "B — perkotaan", listed "B — perkotaan / pinggiran".
inline constexpr std::size_t k_n_exposures = 3;
const char* exposure_closed_text(Exposure e);
const char* exposure_list_text(Exposure e);

// Kz and qz of every level above the base zb (the lowest joint), by SNI 1727 §26.10: the row keeps
// the level z, the height is max(z − zb, 4.6 m); G and the structure type do not enter.
std::vector<WindPressureRow> wind_pressure_rows(const WindSettings& w, std::span<const double> levels, double zb);
// The wind window's Compute over the project's joints into `App.wind_pressure_table`.
void compute_wind_pressure_table(Document& doc, Windows& win);
// "WX z=4.00 m: F = 12.35 kN" per storey force of the last analysis.
std::vector<std::string> wind_force_lines(const AnalysisOutput& out);

// The modal window's snapshot of the case names, in case order.
std::vector<std::string> mass_case_items(const Project& p);
// "+ Case": the first case with factor 1.0; nothing without cases.
void add_mass_case(ModalSettings& m, std::span<const std::string> case_names);
// Removes entry i after the rows are drawn; an index past the list does nothing.
void remove_mass_case(ModalSettings& m, std::size_t i);


// ---------------------------------------------------------------- report and export windows

// The report parts, presets and formats are the report stage's (report/report_input.hpp).
// The printed-units choice, by the project's `units` value.
inline constexpr const char* k_report_units[2] = {"SI (kN, kN·m, kN/m²)", "MKS (tf, tf·m, kgf/m²)"};
// The format the window shows: the choice made while open, else the one it was opened for.
std::uint8_t shown_report_format(const ReportWindow& w);
// After the window was drawn with `format` shown: the choice is kept for the next frames.
void keep_report_format(ReportWindow& w, std::uint8_t format);
// The writers' inputs from the application state: the project, the results when present, the
// report parts and the printed units of the project.
ReportInput report_input(const Document& doc, const Results& results, const Windows& win);
// The same project and results with the workbook's tables and the drawing export's choices.
WorkbookInput workbook_input(const Document& doc, const Results& results, const Workspace& ws, const Windows& win);
DrawingInput drawing_input(const Document& doc, const Results& results, const Windows& win);

// What the report window asked for in this frame.
struct ReportRequests {
    bool preview = false, print = false, save = false;
};
// The report writers. An empty function is a writer this build does not have: its action is
// refused at once, before any analysis.
struct ReportWriters {
    std::function<std::string(const ReportInput&)> html;                  // the whole report as HTML
    std::function<std::vector<DocBlock>(std::string_view html)> blocks;   // the HTML split into blocks
    std::function<fea::Result<std::string>(const std::vector<DocBlock>&, const DocInfo&)> pdf, docx;
    std::function<ReportPages(const ReportInput&)> build_preview;  // the preview's blocks and pictures
    std::function<void(const std::filesystem::path&)> open_file = open_with_shell;
};
// The writers this build has: the HTML reader and the PDF and DOCX writers of the report stage.
ReportWriters report_writers();
// Analysis when there is no output (false when there still is none), then the design when
// there are no design results, kept in the application state.
bool make_results_available(Document& doc, Results& results, Workspace& ws, Session& session);
// Preview or print first, then save; a save closes the window whatever its outcome.
void serve_report_requests(App& app, ReportRequests requests, const ReportWriters& writers);
// Results on demand (none: nothing changes, the analysis has said why), then the report's pages
// and their textures as the new preview, stamped with preview_stamp. The old preview's textures
// are released before the new ones are loaded.
void build_report(App& app, const ReportWriters& writers);
// The pictures as textures named "prev" + block index; an entry for every PNG that decodes and
// loads, none for the others.
std::vector<std::optional<PreviewImage>> load_preview_images(const std::vector<std::string>& pngs,
                                                             const PreviewTextures& textures);
// The preview dropped and its textures released.
void drop_report_preview(ReportPreviewWindow& w);

// The workbook and drawing writers; empty: not in this build.
struct ExportWriters {
    std::function<fea::Result<std::string>(const WorkbookInput&)> xlsx;
    std::function<std::string(const DrawingInput&)> dxf;
};
// The workbook and drawing writers of the interchange stage.
ExportWriters export_writers();
// The ten workbook tables, in the order of App.excel_options (one label in both languages).
inline constexpr const char* k_excel_tables[10] = {
    "Joint",  "Elemen", "Penampang", "Beban", "Perpindahan", "Reaksi", "Gaya elemen (envelope)",
    "Rekap per penampang", "Modal & gempa", "Desain beton"};
// Results on demand (the workbook is written also when the analysis failed), "model.xlsx"
// through the save dialog; the window closes in every case.
void serve_excel_export(App& app, const ExportWriters& writers);
// "Gambar_Kerja.dxf" through the save dialog; the window closes in every case.
void serve_dxf_export(App& app, const ExportWriters& writers);
// The drawing export's level boxes: level name, " (z = ", elevation with two decimals, ")".
std::vector<std::string> dxf_level_labels(const Project& p);

// The maximum-forces records of every section in section order: those no member uses have
// n = 0 and no value.
std::vector<SectionForceEnvelope> max_forces_records(const Project& p, const AnalysisOutput& o);
// A cell: value (two decimals, one from 100 up), a line break, "E" + member number, " · ", the
// set; "-" when no member of the section has a positive value.
std::string max_force_cell(const ForceMax& m);
inline constexpr const char* k_max_forces_columns[8] = {"n",       "P tekan (kN)", "P tarik (kN)", "V2 (kN)",
                                                        "V3 (kN)", "T (kNm)",      "M2 (kNm)",     "M3 (kNm)"};
// The rows for the window, worked out again only when the results generation moved.
const std::vector<SectionForceEnvelope>& cached_max_forces(const Document& doc, Results& results);

// The report preview's page: layout rules of its blocks, in points.
inline constexpr float k_preview_page_margin = 28.0f;
inline constexpr float k_preview_min_width = 720.0f;
struct PreviewHeadingStyle {
    float space_before = 0.0f;
    float size = 0.0f;
    bool separator = false;
};
PreviewHeadingStyle preview_heading_style(int level);
struct PreviewTextStyle {
    float size = 0.0f;
    bool grey = false;  // (90, 90, 90)
};
PreviewTextStyle preview_paragraph_style(bool large, bool note);
// 14 points per level, rounded to 1/32 point.
float preview_list_indent(int level);
// The displayed size of a picture of w × h pixels in `available` points of width.
std::array<float, 2> preview_picture_size(float width_px, float height_px, float available);
// The page never narrows below 720 points; a narrower window scrolls.
float preview_page_width(float available);
// What the preview was built from: the model fingerprint and the project information, which the
// report prints on its cover and sign-off page.
std::uint64_t preview_stamp(const Document& doc);
// The model or the project information changed since the preview was built.
bool preview_stale(const Document& doc, const Windows& win);
// The preview's action row: 1 the PDF and 2 the Word document through the save dialog (a
// writer's error titled "PDF" or "Word"), 3 printed through the private print copy.
void serve_preview_action(Document& doc, Windows& win, Session& session, std::uint8_t action, const ReportWriters& writers);

// ---------------------------------------------------------------- bars-of-type window

// The bars a design chose for a type, copied into the section when it turns manual.
struct TypeBarsSeed {
    double d_main = 0.0;     // mm
    double d_stirrup = 0.0;  // mm
    double s_stirrup = 0.0;  // mm
    std::array<std::uint32_t, 4> bars{};  // support top, support bottom, midspan top, midspan bottom
    std::uint32_t col_count = 0;          // 0 for a beam type
};

// What the window shows for its key this frame.
struct TypeBarsView {
    std::string type_name;     // empty when no design type matches the key
    std::string section_name;
    bool is_column = false;
    std::optional<TypeBarsSeed> seed;
    std::optional<double> max_ratio;     // the type's largest ratio
    std::vector<std::string> also_types; // other types on the same section
};
// A key whose section is out of the list gives an empty view; the dispatcher closes the window.
TypeBarsView type_bars_view(const Project& p, const std::optional<DesignResults>& d, const App::TypeBarsKey& key);
// "Tulangan tipe B2 — B 300×500" / "Bars of type B2 — B 300×500".
std::string type_bars_label(const TypeBarsView& v);

// The type listing a member (beam types first), else the bare section.
App::TypeBarsKey type_bars_key_of_member(const std::optional<DesignResults>& d, std::size_t member, std::size_t section);

// A mode choice: going from automatic to manual copies the seed in (spacing at least 50 mm).
void set_rebar_mode(Rebar& r, RebarMode mode, const std::optional<TypeBarsSeed>& seed);
// Column bars after their field: 4 to 64, rounded up to a multiple of 4.
std::uint32_t column_bar_count(std::int64_t typed);
std::span<const double> bar_diameter_options();  // mm, D10 … D36

// The ratio line under the buttons and its colour.
struct TypeRatioLine {
    std::string text;
    paint::Rgba colour;
};
TypeRatioLine type_ratio_line(double ratio);

// The window's requests of one frame.
struct TypeBarsRequests {
    bool apply = false;      // "Terapkan & cek ulang"
    bool back = false;       // "Kembali ke otomatis"
    bool keep_open = true;   // cleared by the close button
};
// Back to automatic, then a fresh design on apply or back; a cleared keep_open closes the window.
void apply_type_bars_requests(App& app, const TypeBarsRequests& r);

}  // namespace tavik
