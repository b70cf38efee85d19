/*
 * Draws the body of the wizard window: a column of structure kinds, a form for the picked kind and
 * a wire preview, above a row of placement options and the Cancel and Generate buttons. The form
 * is a two-column ImGui table, or one column when stacked; its row helpers open a table row, let
 * the layout place the input, and edit a WizardParams field in place. Their results are joined
 * into one changed flag, which also takes the kind list's result and reaches the preview request
 * last, so an edit counts in the frame it is made. The state lives in app.win.wizard and is
 * redrawn from there each frame. The buttons only set flags in WizardRequests for the caller to
 * act on.
 */
#include "gui/wizard_window_ui.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include "base/text.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"

namespace tavik {

namespace {

using K = StructureKind;

const ImVec4 k_card_fill = rgb(28, 58, 96);
const ImVec4 k_generate_fill = rgb(0, 140, 135);
constexpr float k_input_width = 150.0f;  // number, count and text inputs
constexpr float k_combo_width = 200.0f;  // choice and section boxes
constexpr float k_drag_width = 70.0f;    // the Ss and S1 fields

// The fewest decimals (at most four) that show the value.
std::string decimals_format(double v) {
    // Tries 0, 1, 2 and 3 decimals and stops at the first that gives the value back. 0.25 rounds
    // to 0, then 0.3, then 0.25, so the format is "%.2f"; 0.12345 fits none of them and ends at
    // "%.4f".
    int decimals = 0;
    while (decimals < 4) {
        const double scale = std::pow(10.0, decimals);
        // The tolerance is absolute below 1 and grows with the value above it, so binary rounding
        // noise such as that in 0.1 does not add decimals.
        if (std::fabs(std::round(v * scale) / scale - v) <= 1e-9 * std::max(1.0, std::fabs(v))) break;
        ++decimals;
    }
    // "%%" prints a literal percent sign, so two decimals give the text "%.2f".
    char format[16];
    std::snprintf(format, sizeof format, "%%.%df", decimals);
    return format;
}

// ImGui hides the text after "##" but still uses it for the widget's identity. The prefix keeps
// inputs of different types apart when their labels are equal.
std::string widget_id(const char* prefix, const char* label) { return std::string("##") + prefix + label; }

// A text's size in the baked font it is drawn in (the current font scaled where none is baked).
paint::Pt form_measure(std::string_view text, float points, bool bold) {
    ImFont* f = sized_font(points, bold);
    if (!f) f = ImGui::GetFont();
    // A string_view need not end in a null character, so the text is copied into a string that
    // stays alive until the measuring is done.
    const std::string s(text);
    const char* shown = gui_text(s);
    const ImVec2 v = f->CalcTextSizeA(points, FLT_MAX, 0.0f, shown);
    // The width is rounded up to a whole unit so that a text given exactly this much room is not
    // cut by a fraction.
    return {std::ceil(v.x), v.y};
}

// The width a combo needs to show `text` whole, in the current font.
float combo_need(const std::string& text) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The arrow button of a combo is a square as high as the frame, hence the frame height added
    // to the text and the padding on both sides.
    return std::ceil(ImGui::CalcTextSize(gui_text(text)).x) + 2.0f * style.FramePadding.x + ImGui::GetFrameHeight();
}

// Measured over all the choices, not just the shown one, so the box keeps its width when another
// entry is picked. An empty list gives 0.
float widest_combo_need(std::span<const char* const> choices) {
    float need = 0.0f;
    for (const char* c : choices) need = std::max(need, combo_need(c));
    return need;
}

std::string joined_lines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += (s.empty() ? "" : "\n") + l;
    return s;
}

// `text` drawn as its wrapped `lines`: one item, logged whole.
void wrapped_lines(const std::string& text, const std::vector<std::string>& lines, float points, bool bold,
                   ImGuiCol colour) {
    // A text that needs no wrapping goes through the kit's own text calls. Here bold wins over the
    // colour, and a colour other than TextDisabled is drawn as plain text.
    if (lines.size() <= 1) {
        if (bold)
            strong_text(text, points);
        else if (colour == ImGuiCol_TextDisabled)
            weak_text(text, points);
        else
            plain_text(text, points);
        return;
    }
    FontScope font(points, bold);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(colour));
    // The lines are joined with line breaks and drawn by one call, so ImGui sees a single item;
    // the log then gets the original text without the breaks.
    const std::string shown = joined_lines(lines);
    ImGui::TextUnformatted(gui_text(shown));
    log_item_text(text);
    ImGui::PopStyleColor();
}

// `text` wrapped at `width` points: one item, logged whole.
void wrapped_text(const std::string& text, float width, float points, bool bold, ImGuiCol colour) {
    // The wrapping measures with form_measure at the same size and weight as the drawing, so the
    // breaks fit the font that is really used.
    wrapped_lines(text, wrap_form_text(text, width, points, bold, form_measure), points, bold, colour);
}

// A check box whose text wraps at `width` points (the box included).
bool form_checkbox(const char* label, bool& value, float width) {
    FontScope font(k_text_points);
    // The box is a square of frame height followed by the inner spacing; only what is left of the
    // width is open to the text.
    const float box = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x;
    const std::vector<std::string> lines = wrap_form_text(label, width - box, k_text_points, false, form_measure);
    if (lines.size() <= 1) return kit_checkbox(label, value);
    // ImGui takes the identity from "###" onward. The line breaks move when the column width
    // changes, and without this suffix each new wrapping would be a different widget that loses a
    // click in progress.
    const std::string shown = joined_lines(lines) + "###" + label;
    const bool changed = ImGui::Checkbox(gui_text(shown), &value);
    log_item_text(label);
    return changed;
}

// A new row of the grid: the label (wrapped in its column), then the cursor where an input of
// `own` points needing `need` goes, beside the label or under it; how wide that input is.
InputPlace row_start(const std::string& label, const FormLayout& lay, float own, float need, bool strong = false) {
    // Must run inside the open form table. The caller draws its input straight after this call,
    // because the cursor is left where that input belongs.
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    const InputPlace place = place_input(lay, own, need);
    if (!label.empty()) {
        ImGui::AlignTextToFramePadding();
        wrapped_text(label, lay.label, k_text_points, strong, ImGuiCol_Text);
    }
    // Beside the label the input goes to column 1. A stacked table has only column 0, so
    // place_input has to answer "below" for that layout.
    if (!place.below) {
        ImGui::TableSetColumnIndex(1);
    } else if (!label.empty()) {
        // An input under its label needs a row of its own; with an empty label the row just opened
        // is still free and is used as it is.
        ImGui::TableNextRow();
        ImGui::TableSetColumnIndex(0);
    }
    return place;
}

// The width left for texts where the cursor stands: the input column beside a label, the form below it.
float text_room(const FormLayout& lay, const InputPlace& place) { return place.below ? lay.width : lay.input; }

// The picked entry of a combo over `choices` showing entry min(index, n − 1).
std::optional<std::size_t> combo_pick(const std::string& id, std::size_t index, std::span<const char* const> choices,
                                      float width) {
    // Stays empty unless an entry is clicked in this frame. Clicking the entry already shown also
    // counts as a pick, so callers that care compare it with their index.
    std::optional<std::size_t> picked;
    // With no choices there is no entry to show, and choices[shown] below would read past the end.
    if (choices.empty()) return picked;
    const std::size_t shown = shown_index(index, choices.size());
    // A width of zero or less leaves ImGui's default item width in force.
    if (width > 0.0f) ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id.c_str(), gui_text(choices[shown]))) {
        for (std::size_t i = 0; i < choices.size(); ++i) {
            // The position serves as identity, so two entries with the same text do not clash.
            ImGui::PushID(int(i));
            if (ImGui::Selectable(gui_text(choices[i]), i == shown)) picked = i;
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(choices[shown]);
    return picked;
}

bool choice_input(const std::string& id, std::size_t& index, std::span<const char* const> choices, float width) {
    const auto picked = combo_pick(id, index, choices, width);
    // Compares with the stored index, not the shown one. With three choices and a stored 7 the box
    // shows entry 2; picking entry 2 then still writes 2 and reports a change. Merely drawing the
    // box never alters the index.
    if (!picked || *picked == index) return false;
    index = *picked;
    return true;
}

// A choice row: its label, the combo as wide as its widest entry needs.
bool choice_row(const std::string& label, const std::string& id, std::size_t& index,
                std::span<const char* const> choices, float own, const FormLayout& lay) {
    const InputPlace place = row_start(label, lay, own, widest_combo_need(choices));
    return choice_input(id, index, choices, place.width);
}

bool number_input(const std::string& id, double& v, double speed, float width) {
    ImGui::SetNextItemWidth(width);
    // The format is worked out again from the current value on each frame, so the number of
    // decimals follows the value as it is edited.
    return drag_f64(id.c_str(), v, speed, decimals_format(v).c_str());
}

bool count_input(const std::string& id, std::size_t& v, std::size_t lo, std::size_t hi, double speed, float width) {
    // DragScalar reads and writes through untyped pointers, so the value and both bounds must all
    // be the 64-bit type named in the call; size_t need not be that type on every platform.
    std::uint64_t n = v, min = lo, max = hi;
    ImGui::SetNextItemWidth(width);
    if (!ImGui::DragScalar(id.c_str(), ImGuiDataType_U64, &n, float(speed), &min, &max, "%llu",
                           ImGuiSliderFlags_AlwaysClamp))
        return false;
    // Needs lo <= hi, as std::clamp does. A stored count outside the range is left alone until the
    // user edits it, since this line is reached only after an edit.
    const std::size_t clamped = std::clamp<std::size_t>(std::size_t(n), lo, hi);
    if (clamped == v) return false;
    v = clamped;
    return true;
}

bool section_input(const std::string& id, std::string& name, std::span<const std::string> sections, float width) {
    // The stored name is shown even if no section in the list bears it; then no entry is
    // highlighted and the name stays until another is picked.
    bool changed = false;
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id.c_str(), gui_text(name))) {
        for (std::size_t i = 0; i < sections.size(); ++i) {
            ImGui::PushID(int(i));
            // Selectable has to come first in the condition because it draws the entry; with the
            // comparison in front, the current section would be missing from the list.
            if (ImGui::Selectable(gui_text(sections[i]), sections[i] == name) && sections[i] != name) {
                name = sections[i];
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(name);
    return changed;
}

// One row of the table: its label, its input.
bool form_row(const FormRow& r, WizardParams& w, std::span<const std::string> sections, const FormLayout& lay) {
    // r.input decides which member pointer of the row is followed: real for Number, text for Text
    // and Section, index for Count and Choice. The one that matches has to be set. Choice and
    // Section build their widget identity from the label, so such rows shown together need
    // different labels.
    const char* label = form_label(r);
    switch (r.input) {
        case RowInput::Number: {
            const InputPlace at = row_start(label, lay, k_input_width, 0.0f);
            return number_input(widget_id("n", r.id), w.*r.real, r.speed, at.width);
        }
        case RowInput::Text: {
            const InputPlace at = row_start(label, lay, k_input_width, 0.0f);
            return text_field(widget_id("t", r.id).c_str(), w.*r.text, "", at.width);
        }
        case RowInput::Count: {
            const InputPlace at = row_start(label, lay, k_input_width, 0.0f);
            return count_input(widget_id("c", r.id), w.*r.index, r.lo, r.hi, r.speed, at.width);
        }
        // English choices are used only when the row supplies them; otherwise the row's default
        // list is shown in both languages.
        case RowInput::Choice:
            return choice_row(label, widget_id("", label), w.*r.index,
                              english() && !r.choices_en.empty() ? r.choices_en : r.choices, r.width, lay);
        case RowInput::Section: {
            // The room is measured for the section name now stored, so a longer name can ask for a
            // wider place or move the box under its label.
            const InputPlace at = row_start(label, lay, k_combo_width, combo_need(w.*r.text));
            return section_input(widget_id("ws", label), w.*r.text, sections, at.width);
        }
    }
    return false;
}

bool rows(std::span<const FormRow> list, WizardParams& w, std::span<const std::string> sections,
          const FormLayout& lay) {
    bool changed = false;
    // The |= operator evaluates its right side even when changed is already true, so the remaining
    // rows are still drawn after an edit. Writing it with || would make them vanish for that
    // frame. The same holds for the ch |= lines below.
    for (const FormRow& r : list) changed |= form_row(r, w, sections, lay);
    return changed;
}

// The first text is both the Indonesian label and the base of the widget identity, so the identity
// stays the same when the language is switched.
bool number_row(const char* id, const char* en, double& v, const FormLayout& lay, double speed = 0.1) {
    const InputPlace at = row_start(tr(id, en), lay, k_input_width, 0.0f);
    return number_input(widget_id("n", id), v, speed, at.width);
}

bool text_row(const char* id, const char* en, std::string& text, const FormLayout& lay) {
    const InputPlace at = row_start(tr(id, en), lay, k_input_width, 0.0f);
    return text_field(widget_id("t", id).c_str(), text, "", at.width);
}

// A check box in the input column, its text wrapped there.
bool checkbox_row(const std::string& label, const char* text, bool& value, const FormLayout& lay, bool strong = false) {
    // No width is asked for, since the text wraps into whatever room the place gives. The check
    // box takes its identity from its text, not from the row label.
    const InputPlace at = row_start(label, lay, 0.0f, 0.0f, strong);
    return form_checkbox(text, value, text_room(lay, at));
}

// A note across the whole form.
void note_row(const std::string& text, const FormLayout& lay) {
    // The note starts in the label column but wraps at the full form width. It can run over the
    // input column because the table is created with clipping off.
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    wrapped_text(text, lay.width, k_note_points, false, ImGuiCol_TextDisabled);
}

void hint_row(const char* id, const char* en, const FormLayout& lay) { note_row(tr(id, en), lay); }

// The covering box: the name of min(row, 10) shown, rows 0 to 9 offered with their weights.
bool covering_input(const char* id, std::size_t& row, float width) {
    // A row past the listed coverings has no entry in the list: its name shows in the closed box,
    // nothing is highlighted, and a pick replaces it.
    bool changed = false;
    const std::string shown = covering_shown(row);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo(id, gui_text(shown))) {
        for (std::size_t i = 0; i < k_listed_coverings; ++i) {
            ImGui::PushID(int(i));
            if (ImGui::Selectable(gui_text(covering_choice_text(i)), i == row) && i != row) {
                row = i;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(shown);
    return changed;
}

bool covering_row(const std::string& label, const char* id, std::size_t& row, float own, const FormLayout& lay) {
    // Sized by the covering now shown rather than by the widest one, so the place may change after
    // a pick.
    const InputPlace at = row_start(label, lay, own, combo_need(covering_shown(row)));
    return covering_input(id, row, at.width);
}

// Edits general WizardParams fields under truss labels: width holds the truss spacing, count1 the
// panels per half span, beam_section the chords and brace_section the webs. Changing the meaning
// of one of these fields affects the other forms that use it.
bool roof_truss_rows(WizardParams& w, const FormLayout& lay) {
    bool ch = false;
    ch |= choice_row(tr("Bentuk kuda-kuda", "Truss form"), "##truss_form", w.variant, truss_form_names(), 260.0f, lay);
    const InputPlace at =
        row_start(tr("Material rangka", "Frame material"), lay, 260.0f, widest_combo_need(frame_material_names()));
    // Goes through combo_pick instead of choice_row because the material is set by
    // pick_truss_material, which gets the whole parameter set. It is called even when the shown
    // entry is clicked again, and its result decides whether the form changed.
    if (const auto m = combo_pick("##truss_material", w.truss_material, frame_material_names(), at.width))
        ch |= pick_truss_material(w, *m);
    ch |= number_row("Bentang kuda-kuda (m)", "Truss span (m)", w.span, lay);
    ch |= number_row("Kemiringan atap (°)", "Roof slope (°)", w.roof_slope_deg, lay);
    ch |= number_row("Tritisan / overstek (m)", "Overhang (m)", w.roof_overhang, lay);
    ch |= number_row("Jarak antar kuda-kuda (m)", "Truss spacing (m)", w.width, lay);
    const InputPlace panels =
        row_start(tr("Jumlah panel per setengah bentang", "Panels per half span"), lay, k_input_width, 0.0f);
    // Keeps an edited panel count between 1 and 8. A drag speed of 0.25 per pixel means about four
    // pixels of mouse travel for one panel.
    ch |= count_input("##half_panels", w.count1, 1, 8, 0.25, panels.width);
    ch |= number_row("Jarak gording (m, 0 = reng merata)", "Purlin spacing (m, 0 = battens)", w.purlin_spacing, lay);
    ch |= covering_row(tr("Penutup atap", "Covering"), "##truss_covering", w.roof_covering, 260.0f, lay);
    ch |= number_row("Plafon + penggantung (kN/m²)", "Ceiling + hangers (kN/m²)", w.ceiling_load, lay);
    ch |= number_row("Tinggi tumpuan dari tanah (m, untuk angin)", "Support height above ground (m, wind)",
                     w.support_height, lay);
    ch |= text_row("Batang tepi (chord)", "Chords", w.beam_section, lay);
    ch |= text_row("Batang pengisi (web)", "Webs", w.brace_section, lay);
    hint_row("Kayu: tulis \"Kayu b/h\" dalam cm, mis. Kayu 8/12. Baja: nama profil dari pustaka.",
             "Timber: \"Kayu b/h\" in cm, e.g. Kayu 8/12. Steel: a library name.", lay);
    return ch;
}

bool clamped_drag(const char* id, double& v, double lo, double hi) {
    ImGui::SetNextItemWidth(k_drag_width);
    // The drag works on a copy, so the stored value changes only when ImGui reports an edit. A
    // value that starts out of range is therefore kept until it is touched.
    double x = v;
    if (!ImGui::DragScalar(id, ImGuiDataType_Double, &x, 0.01f, &lo, &hi, decimals_format(x).c_str(),
                           ImGuiSliderFlags_AlwaysClamp))
        return false;
    v = std::clamp(x, lo, hi);
    return true;
}

bool building_list_rows(WizardParams& w, const FormLayout& lay) {
    bool ch = false;
    ch |= text_row("Bentang arah X (m, pisah ;)", "Bays in X (m, separate with ;)", w.spans_x, lay);
    ch |= text_row("Bentang arah Y (m, pisah ;)", "Bays in Y (m, separate with ;)", w.spans_y, lay);
    ch |= text_row("Tinggi lantai (m, pisah ;)", "Storey heights (m, separate with ;)", w.storey_heights, lay);
    ch |= checkbox_row(tr("Angin SNI 1727", "Wind SNI 1727"),
                       tr("V = 30 m/s, eksposur C (ubah di dialog Angin)", "V = 30 m/s, exposure C (edit in Wind)"),
                       w.wind, lay);
    ch |= checkbox_row(tr("Gempa SNI 1726", "Earthquake SNI 1726"),
                       tr("SRPMK, respons spektrum, torsi tak terduga", "SMF, response spectrum, accidental torsion"),
                       w.seismic, lay);
    // Read after the check box above was drawn, so the rows appear or go in the same frame. Ss, S1
    // and the site class keep their values while hidden.
    if (w.seismic) {
        const float spacing = ImGui::GetStyle().ItemSpacing.x;
        // Both fields are placed as one input. With an item spacing of 8 this is 2 × 70 + 8 = 148.
        const float drags = 2.0f * k_drag_width + spacing;
        const InputPlace at = row_start("Ss / S1 (g)", lay, drags, 0.0f);
        ch |= clamped_drag("##wiz_ss", w.ss, 0.05, 3.0);
        ImGui::SameLine();
        ch |= clamped_drag("##wiz_s1", w.s1, 0.02, 1.5);
        const std::string source = tr("dari peta gempa / rsa.ciptakarya.pu.go.id", "from the hazard map");
        const float room = text_room(lay, at);
        // The source note goes beside the fields only if all of it fits. With a spacing of 8 and
        // 260 of room, 260 − 148 − 8 leaves 104 for it; a longer note wraps underneath.
        if (drags + spacing + form_measure(source, k_note_points, false).x <= room) {
            ImGui::SameLine();
            weak_text(source, k_note_points);
        } else {
            wrapped_text(source, room, k_note_points, false, ImGuiCol_TextDisabled);
        }
        ch |= choice_row(tr("Kelas situs", "Site class"), "##wiz_site", w.site_class, site_class_names(), k_combo_width,
                         lay);
    }
    return ch;
}

bool preliminary_size_rows(StructureKind fk, WizardParams& w, const WizardSizingInputs& in, const FormLayout& lay) {
    bool ch = false;
    const InputPlace at = row_start(tr("Ukuran awal", "Preliminary sizes"), lay, 0.0f, 0.0f);
    const float room = text_room(lay, at);
    ch |=
        form_checkbox(tr("Otomatis dari bentang, jumlah lantai, dan beban", "Automatic from spans, storeys and loads"),
                      w.auto_sizes, room);
    // Refining is offered only with automatic sizes; its setting is kept, not cleared, while the
    // box is hidden.
    if (w.auto_sizes)
        ch |= form_checkbox(
            tr("Sesuaikan ukuran dari analisa saat Buat model", "Refine sizes with an analysis on Generate"),
            w.refine_sizes, room);
    if (!w.auto_sizes) return ch;
    // Computed again on each frame while automatic sizes are on. Without a result the parameters
    // stay as they are and no heading or notes are drawn.
    const std::optional<SizingResult> r = wizard_sizing(fk, w, in);
    if (!r) return ch;
    // Runs each frame, and its result feeds the form's changed flag, so it should report true only
    // when it really altered a size. It comes before the heading, which reads the parameters it
    // has just written.
    ch |= apply_sizing_suggestion(w, fk, *r);
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    // The heading has its own line breaker instead of the general wrapping, while the unbroken
    // heading is what gets logged.
    wrapped_lines(sizing_heading(w, fk), sizing_heading_lines(w, fk, lay.width, k_text_points, form_measure),
                  k_text_points, true, ImGuiCol_Text);
    for (const std::string& line : r->notes) wrapped_text(line, lay.width, k_note_points, false, ImGuiCol_TextDisabled);
    return ch;
}

bool wall_input(double& wall_load, float width) {
    bool changed = false;
    const std::string shown = wall_preset_shown(wall_load);
    ImGui::SetNextItemWidth(width);
    if (ImGui::BeginCombo("##wiz_walls", gui_text(shown))) {
        int i = 0;
        for (const WallPreset& p : wall_presets()) {
            ImGui::PushID(i++);
            // Only the weight is stored, not which preset was picked. The highlight is decided by
            // wall_preset_selected, whereas the change test compares the weights exactly.
            if (ImGui::Selectable(gui_text(p.name), wall_preset_selected(p, wall_load)) && wall_load != p.weight) {
                wall_load = p.weight;
                changed = true;
            }
            ImGui::PopID();
        }
        ImGui::EndCombo();
    }
    log_item_text(shown);
    return changed;
}

float wall_need() {
    // Does not depend on the current load, so the row keeps its place whichever preset or weight
    // is set.
    float need = combo_need("Manual");
    for (const WallPreset& p : wall_presets()) need = std::max(need, combo_need(p.name));
    return need;
}

bool building_option_rows(WizardParams& w, const FormLayout& lay) {
    bool ch = false;
    // floor slab
    ch |= checkbox_row(tr("Pelat lantai", "Floor slab"), tr("Pelat beton", "Concrete slab"), w.slabs, lay);
    // The thickness and the area loads stay editable even with the slab box unticked.
    ch |= number_row("Tebal pelat (mm)", "Slab thickness (mm)", w.slab_thickness, lay);
    ch |= number_row("Beban mati tambahan (area) (kN/m²)", "Superimposed dead (kN/m²)", w.area_dead, lay);
    ch |= number_row("Beban hidup (area) (kN/m²)", "Live load (area) (kN/m²)", w.area_live, lay);
    // roof
    const InputPlace roof = row_start(tr("Atap", "Roof"), lay, 240.0f, widest_combo_need(roof_type_names()), true);
    ch |= choice_input("##wiz_roof_type", w.roof_type, roof_type_names(), roof.width);
    // Evaluated after the roof box, so a new roof type brings up its own rows in the same frame.
    // The leading spaces in the labels below indent them under their heading.
    if (roof_type_of(w) == RoofType::ConcreteSlab) {
        ch |= number_row("   Tinggi parapet (m, 0 = tidak ada)", "   Parapet height (m)", w.parapet_height, lay);
        ch |= number_row("   Air hujan ds+dh (mm, 0 = tidak)", "   Rain ds+dh (mm)", w.rain_depth, lay);
    } else {
        ch |= number_row("   Kemiringan (°)", "   Slope (°)", w.roof_slope_deg, lay);
        ch |= number_row("   Tritisan (m)", "   Overhang (m)", w.roof_overhang, lay);
        // The same width field that roof_truss_rows edits as its truss spacing.
        ch |= number_row("   Jarak kuda-kuda (m)", "   Truss spacing (m)", w.width, lay);
        ch |= covering_row(tr("   Penutup", "   Covering"), "##wiz_covering", w.roof_covering, 240.0f, lay);
        // Here the material index is written directly, without the pick_truss_material step of the
        // roof truss form.
        ch |= choice_row(tr("   Rangka", "   Frame"), "##wiz_frame", w.truss_material, frame_material_names(), 240.0f,
                         lay);
        hint_row(
            "Lantai teratas menjadi balok ring tanpa pelat; beban kuda-kuda (D, Lr, R, angin tekan/hisap) masuk "
            "sebagai reaksi. Ubah detail di Beban › Rangka & beban atap.",
            "Top level becomes ring beams; truss reactions are applied. Edit in Loads › Roof framing.", lay);
    }
    // substructure
    ch |= checkbox_row(tr("Struktur bawah", "Substructure"),
                       tr("Sloof di antara kaki kolom", "Tie beams (sloof) between column bases"), w.tie_beams, lay,
                       true);
    if (w.tie_beams) ch |= text_row("   Penampang sloof", "   Sloof section", w.tie_beam_section, lay);
    // walls
    const InputPlace walls = row_start(tr("Dinding otomatis", "Automatic walls"), lay, 240.0f, wall_need(), true);
    ch |= wall_input(w.wall_load, walls.width);
    // Only a positive load shows the detail rows. The weight row edits the same field as the
    // preset box, so dragging it down to 0 hides both rows from the next frame on.
    if (w.wall_load > 0.0) {
        ch |= number_row("   Berat dinding (kN/m² bidang)", "   Wall weight (kN/m²)", w.wall_load, lay);
        ch |=
            checkbox_row("", tr("juga di balok dalam (selain tepi)", "also on interior beams"), w.walls_interior, lay);
    }
    return ch;
}

void dxf_rows(WizardParams& w, bool& ch, const WizardFormInput& in) {
    const FormLayout& lay = in.layout;
    const std::string caption = in.dxf_name.empty() ? std::string(tr("Pilih file…", "Choose file…")) : in.dxf_name;
    {
        // The caption must be measured in the font the button is drawn with, so both happen inside
        // this scope.
        FontScope font(k_text_points);
        const float need =
            std::ceil(ImGui::CalcTextSize(gui_text(caption)).x) + 2.0f * ImGui::GetStyle().FramePadding.x;
        const InputPlace at = row_start(tr("File DXF", "DXF file"), lay, 0.0f, need);
        // The identity comes from "###wiz_dxf", so it survives a change of the file name in the
        // caption. The button is never wider than its place. A click passes the request and the
        // dialog queue to pick_file and does not mark the form as changed.
        if (ImGui::Button(gui_text(caption + "###wiz_dxf"), ImVec2(std::min(need, at.width), 0.0f)))
            pick_file(FileKind::DxfPlan, {"dxf"}, in.queue);
        log_item_text(caption);
    }
    // Unit scales are as small as 0.001, so the drag step is 0.001 too; the default step of 0.1
    // would be a hundred times the value.
    ch |= number_row("Skala satuan (mm→m = 0.001)", "Unit scale (mm→m = 0.001)", w.dxf_scale, lay, 0.001);
}

// A kind card: the name and description in a frame, filled while selected. True when clicked.
bool kind_card(StructureKind k, bool selected) {
    constexpr float margin = 6.0f, inner = 250.0f;
    const ImGuiStyle& style = ImGui::GetStyle();
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    // The card's height is known only once its text is laid out, yet the fill has to lie under the
    // text. The text is drawn into channel 1 first, the fill and border into channel 0 afterwards,
    // and the merge puts channel 0 underneath.
    dl->ChannelsSplit(2);
    dl->ChannelsSetCurrent(1);
    ImGui::SetCursorScreenPos(ImVec2(p0.x + margin, p0.y + margin));
    ImGui::BeginGroup();
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + inner);
    strong_text(std::string(kind_name(k)));
    weak_text(std::string(kind_description(k)), k_note_points);
    ImGui::PopTextWrapPos();
    // An empty item of the full inner width keeps cards with short texts as wide as the rest: 6 +
    // 250 + 6 = 262.
    ImGui::Dummy(ImVec2(inner, 0.0f));
    ImGui::EndGroup();
    // Right after EndGroup the last item is the whole group, so its rectangle gives the extent of
    // the text.
    const ImVec2 p1(ImGui::GetItemRectMax().x + margin, ImGui::GetItemRectMax().y + margin);
    dl->ChannelsSetCurrent(0);
    if (selected) dl->AddRectFilled(p0, p1, ImGui::GetColorU32(k_card_fill), style.FrameRounding);
    if (style.FrameBorderSize > 0.0f || style.ChildBorderSize > 0.0f)
        dl->AddRect(p0, p1, ImGui::GetColorU32(ImGuiCol_Border), style.FrameRounding);
    dl->ChannelsMerge();
    // Goes back to the corner so that the invisible button covers the whole card. As the last
    // item, the button also sets where the next card starts.
    ImGui::SetCursorScreenPos(p0);
    // Each card's button has the same name, so the kind is pushed to tell them apart.
    ImGui::PushID(int(k));
    const bool clicked = ImGui::InvisibleButton("##card", ImVec2(p1.x - p0.x, p1.y - p0.y));
    ImGui::PopID();
    return clicked;
}

bool kind_list(WizardWindow& w, float width) {
    bool changed = false;
    ImGui::BeginChild("##wiz_kinds", ImVec2(width, 470.0f));
    // The result of pick_wizard_kind, not the click itself, says whether the form changed.
    for (StructureKind k : kind_list_order())
        if (kind_card(k, k == w.wizard_kind)) changed |= pick_wizard_kind(w, k);
    ImGui::EndChild();
    return changed;
}

void form_column(App& app, bool& form_changed, float width) {
    WizardWindow& w = app.win.wizard;
    // Read after the kind list has run, so the form already belongs to a kind clicked in this
    // frame.
    const StructureKind selected = w.wizard_kind;
    ImGui::BeginChild("##wiz_form", ImVec2(width, 470.0f), false, ImGuiWindowFlags_HorizontalScrollbar);
    const ImVec2 cell_padding(5.0f, 3.0f);
    // The layout is given the horizontal padding of a cell, 2 × 5 = 10, and counts on the same
    // padding being pushed before the table begins.
    const FormLayout lay = wizard_form_layout(ImGui::GetContentRegionAvail().x, 2.0f * cell_padding.x);
    wrapped_text(std::string(kind_name(selected)), lay.width, 15.0f, true, ImGuiCol_Text);
    std::vector<std::string> sections;
    sections.reserve(app.doc.project.sections.size());
    for (const FrameSection& s : app.doc.project.sections) sections.push_back(s.name);
    const WizardFormInput in{sections, w.wizard_dxf_name, app.doc.dialog_queue, wizard_sizing_inputs(app.doc.project),
                             lay};
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, cell_padding);
    // unclipped columns: an input under its label runs across both
    if (ImGui::BeginTable("##wiz_grid", lay.stacked ? 1 : 2, ImGuiTableFlags_SizingFixedFit | ImGuiTableFlags_NoClip)) {
        ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed, lay.label);
        if (!lay.stacked) ImGui::TableSetupColumn("##input", ImGuiTableColumnFlags_WidthFixed, lay.input);
        // The form may be shared between kinds: wizard_form_kind turns the picked kind into the
        // one whose rows are drawn, while the heading above names the picked kind itself.
        wizard_form(wizard_form_kind(selected), w.wizard, form_changed, in);
        ImGui::EndTable();
    }
    // Stands outside the if because the padding was pushed whether or not the table opened;
    // EndTable, in contrast, may only follow a BeginTable that returned true.
    ImGui::PopStyleVar();
    ImGui::Dummy(ImVec2(0.0f, 6.0f));
    wrapped_text(tr("Beban awal dibuat otomatis sesuai templat (berat sendiri, beban mati tambahan, beban hidup, "
                    "angin/gempa bila dipilih). Semua bisa diubah di tahap Beban.",
                    "Initial loads are created by the template; all editable in the Loads stage."),
                 lay.width, k_note_points, false, ImGuiCol_TextDisabled);
    ImGui::EndChild();
}

// The settings in this row are written straight to the parameters and are not reported as form
// changes, so editing them does not by itself flag the preview for an update.
void lower_row(WizardParams& w, WizardRequests& r) {
    kit_checkbox(tr("Pakai material & penampang standar (pertahankan definisi)",
                    "Keep existing definitions (materials, sections, settings)"),
                 w.keep_definitions);
    ImGui::SameLine();
    kit_checkbox(tr("Tambahkan ke model yang ada (mis. tangga ke gedung)",
                    "Add to the current model (e.g. stair into building)"),
                 w.add_to_model);
    if (w.add_to_model) {
        ImGui::SameLine();
        plain_text(tr("Posisi X/Y/Z (m)", "Position X/Y/Z (m)"));
        // Pairs each origin coordinate with its own widget identity, so one loop can draw the
        // three fields.
        double* xyz[] = {&w.origin_x, &w.origin_y, &w.origin_z};
        const char* ids[] = {"##wiz_ox", "##wiz_oy", "##wiz_oz"};
        for (int k = 0; k < 3; ++k) {
            ImGui::SameLine();
            ImGui::SetNextItemWidth(60.0f);
            drag_f64(ids[k], *xyz[k], 0.05, "%.3f");
        }
        ImGui::SameLine();
        plain_text(tr("Rotasi", "Rotation"));
        ImGui::SameLine();
        ImGui::SetNextItemWidth(60.0f);
        const std::string shown = rotation_text(w.rotation_deg);
        if (ImGui::BeginCombo("##wiz_rotation", gui_text(shown))) {
            // The highlight needs an exact match with a listed angle. Another stored angle still
            // shows in the closed box and stays until one is picked.
            for (double deg : k_wizard_rotations)
                if (ImGui::Selectable(gui_text(rotation_text(deg)), deg == w.rotation_deg)) w.rotation_deg = deg;
            ImGui::EndCombo();
        }
        log_item_text(shown);
    }
    const std::string generate = std::string("✔ ") + tr("Buat model", "Generate");
    const char* cancel = tr("Batal", "Cancel");
    const ImGuiStyle& style = ImGui::GetStyle();
    FontScope font(k_text_points);
    const float w_generate = ImGui::CalcTextSize(gui_text(generate)).x + 2.0f * style.FramePadding.x;
    const float w_cancel = ImGui::CalcTextSize(gui_text(cancel)).x + 2.0f * style.FramePadding.x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    // Right-aligns the two buttons as a pair. With a right edge of 1000, widths of 110 and 70 and
    // a spacing of 8, Cancel starts at 812.
    const float from = right - w_generate - style.ItemSpacing.x - w_cancel;
    // Moves only to the right. When the options already reach past that point, the buttons follow
    // them instead of being drawn on top.
    if (from > ImGui::GetCursorPosX()) ImGui::SetCursorPosX(from);
    // The flags are only ever set here, never cleared, so the caller has to pass requests that
    // start out false.
    if (kit_button(cancel)) r.cancel = true;
    ImGui::SameLine();
    ImGui::PushStyleColor(ImGuiCol_Button, k_generate_fill);
    if (kit_button(generate.c_str())) r.generate = true;
    ImGui::PopStyleColor();
}

}  // namespace

void wizard_form(StructureKind fk, WizardParams& w, bool& form_changed, const WizardFormInput& in) {
    const FormLayout& lay = in.layout;
    bool ch = false;
    // 1. the kind's rows
    if (fk == K::RoofTruss)
        ch |= roof_truss_rows(w, lay);
    else if (fk == K::ConcreteBuilding)
        ch |= building_list_rows(w, lay);
    else
        ch |= rows(wizard_kind_rows(fk), w, in.sections, lay);
    // Tanks get these rows in addition to those of their own kind.
    if (fk == K::VerticalTank || fk == K::HorizontalTank) ch |= rows(wizard_tank_rows(), w, in.sections, lay);
    // 2. base support, 3. preliminary sizes, 4. sections
    if (wizard_base_support_row(fk)) ch |= form_row(wizard_base_support(), w, in.sections, lay);
    // Has to come before the section rows: it can switch auto_sizes, which selects the rows drawn
    // next, and it may write new sizes into the parameters.
    if (fk == K::PlanarFrame || fk == K::ConcreteBuilding) ch |= preliminary_size_rows(fk, w, in.sizing, lay);
    ch |= rows(wizard_section_rows(fk, w.auto_sizes), w, in.sections, lay);
    // 5. the building's options, 6. loads, 7. the DXF file
    if (fk == K::ConcreteBuilding) ch |= building_option_rows(w, lay);
    ch |= rows(wizard_load_rows(fk), w, in.sections, lay);
    if (const auto lateral = wizard_lateral_row(fk)) ch |= form_row(*lateral, w, in.sections, lay);
    if (fk == K::DxfImport) dxf_rows(w, ch, in);
    // Adds to the flag rather than replacing it, because the kind list may already have set it in
    // this frame.
    form_changed = form_changed || ch;
}

void wizard_preview_column(App& app, bool form_changed, float width) {
    WizardWindow& w = app.win.wizard;
    // Called on every frame, changed or not, and before the preview is read, so the drawing below
    // uses whatever preview is there after the request.
    request_wizard_preview(app, form_changed);
    if (!w.wizard_preview) {
        plain_text(tr("Membuat pratinjau…", "Building the preview…"), k_note_points);
        return;
    }
    const Project& p = *w.wizard_preview;
    const ImVec2 size(width, 340.0f);
    const ImVec2 p0 = ImGui::GetCursorScreenPos();
    const ImVec2 p1(p0.x + size.x, p0.y + size.y);
    // Drawing through the draw list does not move the layout, so an empty item reserves the space
    // and the text below lands under the picture.
    ImGui::Dummy(size);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(p0, p1, ImGui::GetColorU32(rgb(11, 14, 19)), 8.0f);
    // The camera is given the picture's screen rectangle, and the projected points are used
    // directly as screen coordinates below.
    const Camera cam = wizard_preview_camera(p, ScreenRect{p0.x, p0.y, p1.x, p1.y});
    dl->PushClipRect(p0, p1, true);
    for (const PFrame& f : p.frames) {
        // A frame that refers to a joint outside the list is left out, since indexing with it
        // would read past the end.
        if (f.i >= p.joints.size() || f.j >= p.joints.size()) continue;
        const auto a = project_point(cam, p.joints[f.i].pos);
        const auto b = project_point(cam, p.joints[f.j].pos);
        if (!a || !b) continue;  // behind the eye: left out
        const auto c = preview_member_rgb(f);
        dl->AddLine(ImVec2(a->x, a->y), ImVec2(b->x, b->y), ImGui::GetColorU32(rgb(c[0], c[1], c[2])), 1.3f);
    }
    // Supports are drawn after the members and so lie on top of them.
    const ImU32 support = ImGui::GetColorU32(rgb(40, 200, 120));
    for (const PJoint& j : p.joints) {
        if (!preview_support(j)) continue;
        const auto s = project_point(cam, j.pos);
        if (!s) continue;
        // The tip touches the joint and the base lies 8 lower: a joint at (100, 50) gives corners
        // at (105, 58) and (95, 58).
        dl->AddTriangleFilled(ImVec2(s->x, s->y), ImVec2(s->x + 5.0f, s->y + 8.0f), ImVec2(s->x - 5.0f, s->y + 8.0f),
                              support);
    }
    // Clipping ends here so that the text below the picture is not cut off by it.
    dl->PopClipRect();
    plain_text(preview_counts_line(p));
    if (!w.wizard_preview_message.empty()) {
        ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + size.x);
        plain_text(w.wizard_preview_message, k_note_points);
        ImGui::PopTextWrapPos();
    }
}

void wizard_dialog(App& app, WizardRequests& r) {
    WizardWindow& w = app.win.wizard;
    bool form_changed = false;
    const float band = ImGui::GetContentRegionAvail().x;
    const WizardColumns cols = wizard_columns(band, 2.0f * ImGui::GetStyle().ItemSpacing.x + 1.0f);
    ImGui::BeginChild("##wiz_band", ImVec2(band, 500.0f));
    form_changed |= kind_list(w, cols.kinds);
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
    // The order of the three columns matters: the kind list sets what the form shows, and the form
    // completes the flag that the preview takes.
    form_column(app, form_changed, cols.form);
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine();
    // After SameLine only the first item would stand in this column; the group keeps the picture,
    // the counts and the message aligned beneath each other.
    ImGui::BeginGroup();
    wizard_preview_column(app, form_changed, cols.preview);
    ImGui::EndGroup();
    ImGui::EndChild();
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0.0f, 3.0f));
    lower_row(w.wizard, r);
}

}  // namespace tavik
