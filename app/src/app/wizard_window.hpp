// The structure wizard window without the toolkit: the rows of the parameter form by kind, the
// rules of a kind click, a roof-truss material pick, the automatic sizes written back, the wall
// presets and choice texts, the live preview (rebuilt only on a change) with its camera,
// supports and counts line, and what Generate and Cancel do to the application state.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/document.hpp"
#include "app/results_state.hpp"
#include "app/session_state.hpp"
#include "app/workspace.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "project/types.hpp"
#include "view/camera.hpp"
#include "wizard/wizard.hpp"

namespace tavik {

struct App;
struct Windows;

// ---------------------------------------------------------------- the window's state

struct WizardWindow {
    bool open = false;
    StructureKind wizard_kind = StructureKind::ConcreteBuilding;
    WizardParams wizard = wizard_defaults_of(StructureKind::ConcreteBuilding);
    std::string wizard_dxf_name;            // the DXF file last picked for the DXF kind
    std::optional<Project> wizard_preview;  // the preview's scratch project; none until built
    std::string wizard_preview_message;     // its generator text, summary or error
    bool wizard_preview_waiting = false;    // a change not yet sent to a preview job
};

// ---------------------------------------------------------------- the form's rows

enum class RowInput : std::uint8_t {
    Number,   // drag value on a real, no bounds
    Text,     // single-line text edit
    Count,    // whole number clamped to lo..hi
    Choice,   // combo box over `choices` on an index
    Section,  // combo box over the project's section names on a name
};

// One row of the form: its label pair and the field it edits.
struct FormRow {
    RowInput input = RowInput::Number;
    const char* id = "";
    const char* en = nullptr;  // none: the same in both languages
    double WizardParams::*real = nullptr;
    std::string WizardParams::*text = nullptr;
    std::size_t WizardParams::*index = nullptr;
    std::span<const char* const> choices = {};
    std::span<const char* const> choices_en = {};  // empty: `choices` in both languages
    std::size_t lo = 1, hi = 200;                  // Count
    double speed = 0.1;                            // Number and Count, per point of drag
    float width = 200.0f;                          // Choice, Section; 0 = the toolkit's
};

// The label in the interface language.
const char* form_label(const FormRow& r);

// The kind whose rows the form shows: the building's for the house.
StructureKind wizard_form_kind(StructureKind selected);
// The plain rows of the kind (the roof truss and the building draw their own instead).
std::span<const FormRow> wizard_kind_rows(StructureKind form_kind);
// The tank rows after the kind rows of both tanks.
std::span<const FormRow> wizard_tank_rows();
// "Tumpuan dasar": every kind but the beams, the roof truss and the horizontal tank.
bool wizard_base_support_row(StructureKind form_kind);
const FormRow& wizard_base_support();
// The section rows; the frame and building kinds show theirs only with automatic sizes off.
std::span<const FormRow> wizard_section_rows(StructureKind form_kind, bool auto_sizes);
// The load rows, then the lateral row where the kind has one.
std::span<const FormRow> wizard_load_rows(StructureKind form_kind);
std::optional<FormRow> wizard_lateral_row(StructureKind form_kind);

// Choice tables of the form, in the screen's language.
std::span<const char* const> truss_form_names();      // 4
std::span<const char* const> frame_material_names();  // 3
std::span<const char* const> site_class_names();      // 5

// The choice a combo over `n` entries shows for a stored index: the last one for any larger.
std::size_t shown_index(std::size_t stored, std::size_t n);
// "Genteng beton + reng + usuk (0.60)": a covering as the list offers it (rows 0 to 9).
std::string covering_choice_text(std::size_t row);
inline constexpr std::size_t k_listed_coverings = 10;
// The covering the box shows: the name of row min(row, 10).
std::string covering_shown(std::size_t row);

// A roof-truss material picked: another material renames both members, sets the purlin
// spacing and turns a timber form into the cold-formed W for cold-formed steel. True when it
// changed anything.
bool pick_truss_material(WizardParams& w, std::size_t material);

struct WallPreset {
    const char* name;
    double weight;  // kN per m² of wall
};
std::span<const WallPreset> wall_presets();
bool wall_preset_selected(const WallPreset& preset, double wall_load);
// The first preset within 1e-6 of the weight, else "Manual".
std::string wall_preset_shown(double wall_load);

std::span<const char* const> roof_type_names();  // 4, interface language
// "90°": the rotation's box text.
std::string rotation_text(double deg);
inline constexpr std::array<double, 4> k_wizard_rotations{0.0, 90.0, 180.0, 270.0};

// ---------------------------------------------------------------- automatic sizes

// The design inputs of the preliminary sizing from the project.
struct WizardSizingInputs {
    double fc = 25.0;          // MPa
    double fy = 420.0;         // MPa
    std::optional<double> db;  // mm, beam bars of a special moment frame
};
WizardSizingInputs wizard_sizing_inputs(const Project& p);
std::optional<SizingResult> wizard_sizing(StructureKind form_kind, const WizardParams& w, const WizardSizingInputs& in);
// Writes the suggested names (and the building's slab with slabs on) unless they already hold;
// a slab within 0.5 mm stays. True when it wrote.
bool apply_sizing_suggestion(WizardParams& w, StructureKind form_kind, const SizingResult& r);
// "K 450×450  ·  B 250×500  ·  pelat 150 mm"
std::string sizing_heading(const WizardParams& w, StructureKind form_kind);

// ---------------------------------------------------------------- the form's layout

// The form's two columns in points, from the width its column leaves: the input column holds
// the section and choice boxes, the label column takes the rest (at most k_form_label_max) and
// its labels wrap; a column too narrow for a label column of k_form_label_min is one column,
// each label above its input. The default is unbounded: nothing wraps, every input keeps its
// own width.
inline constexpr float k_form_unbounded = 1.0e30f;
inline constexpr float k_form_input = 200.0f;
inline constexpr float k_form_label_min = 110.0f;
inline constexpr float k_form_label_max = 280.0f;
struct FormLayout {
    bool stacked = false;            // labels above their inputs
    float width = k_form_unbounded;  // the whole form
    float label = k_form_unbounded;  // the label column (the whole form when stacked)
    float input = k_form_unbounded;  // the input column (the whole form when stacked)
};
// `gap`: what the grid puts between its two columns.
FormLayout wizard_form_layout(float width, float gap);

// Where an input goes and how wide it is: `own` its usual width (0: none), `need` what its
// text needs. It keeps its width beside the label when that fits the input column, fills the
// column when its text fits it, and otherwise goes under the label across the form.
struct InputPlace {
    bool below = false;
    float width = 0.0f;
};
InputPlace place_input(const FormLayout& layout, float own, float need);

// Greedy word wrap at `width` points of a text measured by `measure` at `points`: breaks at
// spaces, a word wider than a line cut between characters; the spaces that open the text open
// every line. At least one line; no line wider than the width unless one character is.
std::vector<std::string> wrap_form_text(std::string_view text, float width, float points, bool strong,
                                        paint::MeasureText measure);
// `sizing_heading` in lines: its parts joined by "  ·  " while they fit, a part too wide wrapped
// on its own.
std::vector<std::string> sizing_heading_lines(const WizardParams& w, StructureKind form_kind, float width, float points,
                                              paint::MeasureText measure);

// ---------------------------------------------------------------- the window

// The three columns of the window's band (points): the kind list and the preview keep their
// widths, the form takes what they and the two separators leave, and never less than 380
// (narrower, the form scrolls sideways).
struct WizardColumns {
    float kinds = 270.0f;
    float form = 380.0f;
    float preview = 360.0f;
};
inline constexpr float k_wizard_form_min = 380.0f;
// `gap`: what one separator takes with the spacing on either side.
WizardColumns wizard_columns(float band_width, float gap);

// A click on a kind card: another kind takes its defaults (keep_definitions kept; the picked
// DXF file's name goes with its text). True when the kind changed.
bool pick_wizard_kind(WizardWindow& w, StructureKind kind);

// The lower row's requests.
struct WizardRequests {
    bool generate = false;
    bool cancel = false;
};
// Generate: checkpoint, a copy with refine_now from refine_sizes, the generator on the project;
// success clears the selection, fits the views, makes case 0 active, closes the window and
// notifies; failure shows the "Wizard" message and keeps the window open. Cancel closes.
// Returns whether the window stays open.
bool apply_wizard_requests(App& app, const WizardRequests& r);

// ---------------------------------------------------------------- the preview

// Rebuilds the preview into a new project when the form changed or there is none yet. True
// when it rebuilt.
bool wizard_preview_rebuild(WizardWindow& w, bool form_changed);
// The same as a job beside the window: the preview shown stays until the job's replaces it, and a
// change made while another job runs waits for it. Without jobs beside the window, at once.
void request_wizard_preview(App& app, bool form_changed);
// The preview's camera over a canvas, fitted to the project and moved in by 0.95.
Camera wizard_preview_camera(const Project& p, ScreenRect canvas);
// Drawn as a support: any restraint or a non-zero spring.
bool preview_support(const PJoint& j);
// Truss members violet, the others blue.
std::array<std::uint8_t, 3> preview_member_rgb(const PFrame& f);
// "Joint: 60 · Elemen: 133 · area: 24" (the area part only with areas).
std::string preview_counts_line(const Project& p);

}  // namespace tavik
