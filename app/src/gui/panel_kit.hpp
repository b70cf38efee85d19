// The widgets every side panel and dialog draws through: texts at the baked sizes (weak,
// strong, heading, notes), framed and plain collapsible sections kept open or closed under
// their full title, selectable and link labels that draw user text as text beside their own
// id, small buttons, a row that wraps when narrow, and the number fields (`drag_quantity`
// in display units, `drag_f64`, the rebar grade and diameter boxes). In test mode every text drawn is logged with its
// colour and size, so headless tests read what a frame showed.
#pragma once

#include "app/number_field.hpp"
#include "base/format.hpp"
#include "base/paint.hpp"

#include <imgui.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tavik {

// One text as drawn: its colour (RGBA), size in points, weight, the centre of its item and its
// left and right edges.
struct DrawnText {
    std::string text;
    std::array<std::uint8_t, 4> rgba{};
    float size = 0.0f;
    bool bold = false;
    float x = 0.0f, y = 0.0f;
    float left = 0.0f, right = 0.0f;  // the item's edges
};
// While set, the kit appends every text it draws.
void set_text_log(std::vector<DrawnText>* log);
// Logs the text of the last item that drew it itself (a combo's closed text).
void log_item_text(const std::string& text);

// Draws at a baked size (the nearest scale of the current font when none is baked).
class FontScope {
public:
    FontScope(float points, bool bold = false);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    bool pushed_ = false;
    float old_scale_ = 1.0f;
    bool old_bold_ = false;
    float old_points_ = 0.0f;
};

inline constexpr float k_text_points = 13.0f;  // body text of the panels
inline constexpr float k_note_points = 11.0f;  // hints and notes

ImVec4 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, float alpha = 1.0f);
// A painter colour as an opaque toolkit colour.
ImVec4 colour_of(paint::Rgba c);

void plain_text(const std::string& text, float points = k_text_points);
void coloured_text(const std::string& text, ImVec4 colour, float points = k_text_points);
void weak_text(const std::string& text, float points = k_text_points);
// Text in the monospaced face (proportional when it is not loaded), for lines that align.
void mono_text(const std::string& text, float points = k_text_points);
void strong_text(const std::string& text, float points = k_text_points);
void heading_text(const std::string& text);  // 18 points, bold
// Weak text that wraps at the panel edge.
void note(const std::string& text, float points = k_note_points);
// The items after it greyed, with `why` as a note above them, while there is a reason; closed by
// ImGui::EndDisabled.
void begin_refused(const std::optional<std::string>& why);

// Plain text highlighted under the pointer, never shown selected; the widget's id is the
// caller's (PushID), so the text may hold anything. True when clicked.
bool selectable_label(const std::string& text, const char* hover = nullptr);
// The same label drawn in its selected state while `selected` (table numbers, list rows).
bool selected_label(const std::string& text, bool selected, const char* hover = nullptr);
// Underlined link-coloured text. True when clicked.
bool link_label(const std::string& text);
// The compact button with small text; `label` is a fixed screen text.
bool small_button(const char* label, const char* hover = nullptr, bool enabled = true);
bool kit_button(const char* label, const char* hover = nullptr, bool enabled = true);
void hover_tip(const char* text);
// `text` as it fits in `width` points of the current font: whole, or cut at a character and
// ended with "…".
std::string fitted_text(const std::string& text, float width);
// A button drawn selected while `selected` (tab bars). True when clicked.
bool choice_button(const std::string& text, bool selected);
// A one-line text field of `width` points over a text of any length, with a hint while empty.
bool text_field(const char* id, std::string& text, const char* hint, float width);
// A checkbox with a fixed screen label.
bool kit_checkbox(const char* label, bool& value, const char* hover = nullptr);

// Collapsible sections whose open state the toolkit keeps under the full title bytes.
// Framed: a group frame (inner margin 6, rounding 6) around a bold title and the body.
bool framed_section(const std::string& title, bool open_at_first, const std::function<void()>& body);
bool plain_section(const std::string& title, bool open_at_first, const std::function<void()>& body);
// A plain section whose open state is kept under `key`, so that its title may change.
bool keyed_section(const std::string& key, const std::string& title, bool open_at_first,
                   const std::function<void()>& body);
// A collapsible header showing `title` whose open state the toolkit keeps under `key`.
bool keyed_header(const std::string& key, const std::string& title, bool open_at_first);
// The group frame alone around a body.
void group_frame(const std::function<void()>& body);

// Before an item of `width` points in a row: on the same line when it fits, else a new line.
void wrap_row(bool first, float width);

// A new row of a two-column table: the label in the first column, then the second column
// for the caller's widget.
void row_label(const std::string& label);

// A stored SI value shown × the display factor with at most four decimals, dragged at
// speed × factor per point, " unit" after it on request; an edit writes shown ÷ factor back.
bool drag_quantity(const char* id, double& value, QuantityKind kind, double speed, bool show_unit);
// A plain 64-bit number field.
bool drag_f64(const char* id, double& value, double speed, const char* format = "%.3f");
// A numeric field typed as text, `width` points wide, showing value × factor: a confirmed text
// is read by `read_number` against `range` (in the shown unit) and noted in `faults` under
// `key`; its red line, if any, follows beside the field. True when the value changed.
bool number_input(const char* id, double& value, const NumberFieldSpec& spec, FieldFaults& faults,
                  const std::string& key, float width, double factor = 1.0, const char* unit = nullptr);
// A reinforcing-steel grade box 120 points wide on a grade name and fy (MPa): the SNI 2052
// grades and "Manual"; picking a grade sets both, "Manual" only the name.
bool rebar_grade_combo(const char* id, std::string& grade, double& fy);
// A bar diameter box 70 points wide ("D19") over the standard diameters; an unlisted value is
// shown rounded and kept until another is picked.
bool rebar_diameter_combo(const char* id, double& d);
// The same over `choices`, `width` points wide (a negative width fills the row).
bool rebar_diameter_combo(const char* id, double& d, std::span<const double> choices, float width);
// The last item began an edit this frame: the moment for one undo checkpoint.
bool edit_started();

// Benchmarks: one frame of `body` in a window `window` big at the top-left corner of a display
// `display` big, in a toolkit context of its own kept between calls (no window, no renderer);
// the caller's context is current again afterwards. `end_headless_frames` destroys it.
void headless_frame(const char* name, ImVec2 display, ImVec2 window, const std::function<void()>& body);
void end_headless_frames();

// ---------------------------------------------------------------- tables and grids
// The side panels' tables: rows 18 points high, a 20-point header row, at most 260 points of
// body before the table scrolls.
inline constexpr float k_table_header_height = 20.0f;
inline constexpr float k_table_row_height = 18.0f;
inline constexpr float k_table_body_max = 260.0f;

struct TableColumn {
    const char* id;
    const char* en;
    float width;  // points; 0 takes the rest of the table
};

// Rows 18 points and the item spacing apart, their fields fitted inside.
float table_row_pitch();
// A table with a header row of strong texts; the caller lays out only the rows in view and
// ends it with end_data_table.
bool begin_data_table(const char* id, std::span<const TableColumn> columns, std::size_t n_rows);
void end_data_table();
// A two-column grid of labels and editors; one row: the label, then the cursor in the editor column.
bool begin_grid(const char* id);
void grid_row(const char* label);

}  // namespace tavik
