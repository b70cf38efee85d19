// Texts, sections, labels, buttons and number fields of the side panels and dialogs.
#include "gui/panel_kit.hpp"
#include "app/app.hpp"

#include "app/define_window.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"

#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavik {

namespace {

std::vector<DrawnText>* g_log = nullptr;  // test support only
bool g_bold = false;                      // the font pushed last is bold (for the log)
float g_points = k_text_points;           // and its size

ImU32 text_colour() { return ImGui::GetColorU32(ImGuiCol_Text); }

void log_text(const std::string& text, ImU32 colour) {
    if (text.empty()) return;
    chrome_trace_text(text);
    if (!g_log) return;
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    DrawnText d;
    d.text = text;
    d.rgba = {std::uint8_t(colour & 0xFF), std::uint8_t((colour >> 8) & 0xFF), std::uint8_t((colour >> 16) & 0xFF),
              std::uint8_t((colour >> 24) & 0xFF)};
    d.size = g_points;
    d.bold = g_bold;
    d.x = 0.5f * (lo.x + hi.x);
    d.y = 0.5f * (lo.y + hi.y);
    d.left = lo.x;
    d.right = hi.x;
    g_log->push_back(std::move(d));
}

void text_in(const std::string& text, ImVec4 colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, colour);
    ImGui::TextUnformatted(gui_text(text));
    log_text(text, ImGui::GetColorU32(colour));
    ImGui::PopStyleColor();
}

// A collapsible header under the id of `key`; the title drawn as text over it.
bool section_header(const std::string& key, const std::string& title, bool open_at_first) {
    FontScope font(k_text_points, true);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID id = window->GetID(key.data(), key.data() + key.size());
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImGuiStyle& style = ImGui::GetStyle();
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_CollapsingHeader;
    if (open_at_first) flags |= ImGuiTreeNodeFlags_DefaultOpen;
    static const char k_empty[] = "";
    const bool open = ImGui::TreeNodeBehavior(id, flags, k_empty, k_empty);
    const ImVec2 text_at(at.x + ImGui::GetFontSize() + style.FramePadding.x * 3, at.y + style.FramePadding.y);
    const char* shown = gui_text(title);
    window->DrawList->AddText(ImGui::GetFont(), ImGui::GetFontSize(), text_at, text_colour(), shown);
    log_text(title, text_colour());
    return open;
}

}  // namespace

void set_text_log(std::vector<DrawnText>* log) { g_log = log; }

void log_item_text(const std::string& text) { log_text(text, text_colour()); }

FontScope::FontScope(float points, bool bold) {
    ImFont* f = sized_font(points, bold);
    old_scale_ = ImGui::GetCurrentWindow()->FontWindowScale;
    old_bold_ = g_bold;
    old_points_ = g_points;
    if (f) {
        ImGui::PushFont(f);
        ImGui::SetWindowFontScale(1.0f);
        pushed_ = true;
    } else {
        ImGui::SetWindowFontScale(points / ImGui::GetFont()->FontSize);
    }
    g_bold = bold;
    g_points = points;
}

FontScope::~FontScope() {
    if (pushed_) ImGui::PopFont();
    ImGui::SetWindowFontScale(old_scale_);
    g_bold = old_bold_;
    g_points = old_points_;
}

ImVec4 rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b, float alpha) {
    return ImVec4(r / 255.0f, g / 255.0f, b / 255.0f, alpha);
}

ImVec4 colour_of(paint::Rgba c) { return rgb(c.r, c.g, c.b); }

void plain_text(const std::string& text, float points) {
    FontScope font(points);
    text_in(text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
}

void coloured_text(const std::string& text, ImVec4 colour, float points) {
    FontScope font(points);
    text_in(text, colour);
}

void mono_text(const std::string& text, float points) {
    ImFont* f = mono_font();
    if (!f) return plain_text(text, points);
    const float old_scale = ImGui::GetCurrentWindow()->FontWindowScale;
    ImGui::PushFont(f);
    ImGui::SetWindowFontScale(points / f->FontSize);
    text_in(text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
    ImGui::PopFont();
    ImGui::SetWindowFontScale(old_scale);
}

void weak_text(const std::string& text, float points) {
    FontScope font(points);
    text_in(text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
}

void strong_text(const std::string& text, float points) {
    FontScope font(points, true);
    text_in(text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
}

void heading_text(const std::string& text) {
    FontScope font(18.0f, true);
    text_in(text, ImGui::GetStyleColorVec4(ImGuiCol_Text));
}

void note(const std::string& text, float points) {
    FontScope font(points);
    const ImVec4 c = ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled);
    ImGui::PushStyleColor(ImGuiCol_Text, c);
    ImGui::PushTextWrapPos(0.0f);
    ImGui::TextUnformatted(gui_text(text));
    ImGui::PopTextWrapPos();
    log_text(text, ImGui::GetColorU32(c));
    ImGui::PopStyleColor();
}

void begin_refused(const std::optional<std::string>& why) {
    if (why) note(*why);
    ImGui::BeginDisabled(why.has_value());
}

std::string fitted_text(const std::string& text, float width) {
    if (ImGui::CalcTextSize(text.c_str()).x <= width) return text;
    std::string cut = text;
    while (!cut.empty()) {
        std::size_t n = cut.size() - 1;  // the last character's first byte
        while (n > 0 && (static_cast<unsigned char>(cut[n]) & 0xC0) == 0x80) --n;
        cut.resize(n);
        while (!cut.empty() && cut.back() == ' ') cut.pop_back();
        std::string shown = cut + "…";
        if (ImGui::CalcTextSize(shown.c_str()).x <= width) return shown;
    }
    return "…";
}

void hover_tip(const char* text) {
    if (text && *text && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%s", gui_text(text));
}

bool selectable_label(const std::string& text, const char* hover) {
    FontScope font(k_text_points);
    const char* shown = gui_text(text);
    const ImVec2 size = ImGui::CalcTextSize(shown);
    const ImVec2 at = ImGui::GetCursorScreenPos();  // the item's rectangle reaches into the spacing
    const bool clicked = ImGui::Selectable("##label", false, 0, ImVec2(std::max(size.x, 1.0f), 0.0f));
    ImGui::GetWindowDrawList()->AddText(at, text_colour(), shown);
    log_text(text, text_colour());
    hover_tip(hover);
    return clicked;
}

bool selected_label(const std::string& text, bool selected, const char* hover) {
    FontScope font(k_text_points);
    const char* shown = gui_text(text);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const ImVec2 size = ImGui::CalcTextSize(shown);
    const bool clicked = ImGui::Selectable("##label", selected, 0, ImVec2(std::max(size.x, 1.0f), 0.0f));
    ImGui::GetWindowDrawList()->AddText(at, text_colour(), shown);
    log_text(text, text_colour());
    hover_tip(hover);
    return clicked;
}

bool link_label(const std::string& text) {
    FontScope font(k_text_points);
    const ImVec4 c = rgb(90, 170, 255);
    text_in(text, c);
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddLine(ImVec2(lo.x, hi.y), hi, ImGui::GetColorU32(c));
    if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    return ImGui::IsItemClicked();
}

bool small_button(const char* label, const char* hover, bool enabled) {
    FontScope font(11.0f);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::SmallButton(gui_text(label));
    log_text(label, text_colour());
    ImGui::EndDisabled();
    hover_tip(hover);
    return clicked && enabled;
}

bool kit_button(const char* label, const char* hover, bool enabled) {
    FontScope font(k_text_points);
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(gui_text(label));
    log_text(label, text_colour());
    ImGui::EndDisabled();
    hover_tip(hover);
    return clicked && enabled;
}

bool choice_button(const std::string& text, bool selected) {
    FontScope font(k_text_points);
    const char* shown = gui_text(text);
    ImGui::PushID(shown);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    const bool clicked = ImGui::Selectable("##choice", selected, 0, ImGui::CalcTextSize(shown));
    ImGui::GetWindowDrawList()->AddText(at, text_colour(), shown);
    log_text(text, text_colour());
    ImGui::PopID();
    return clicked;
}

namespace {
int grow_string(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag == ImGuiInputTextFlags_CallbackResize) {
        auto* s = static_cast<std::string*>(data->UserData);
        s->resize(static_cast<std::size_t>(data->BufTextLen));
        data->Buf = s->data();
    }
    return 0;
}
}  // namespace

bool text_field(const char* id, std::string& text, const char* hint, float width) {
    FontScope font(k_text_points);
    ImGui::SetNextItemWidth(width);
    const bool changed = ImGui::InputTextWithHint(id, gui_text(hint), text.data(), text.capacity() + 1,
                                                  ImGuiInputTextFlags_CallbackResize, grow_string, &text);
    if (text.empty()) log_text(hint, ImGui::GetColorU32(ImGuiCol_TextDisabled));
    return changed;
}

bool kit_checkbox(const char* label, bool& value, const char* hover) {
    FontScope font(k_text_points);
    const bool changed = ImGui::Checkbox(gui_text(label), &value);
    log_text(label, text_colour());
    hover_tip(hover);
    return changed;
}

bool framed_section(const std::string& title, bool open_at_first, const std::function<void()>& body) {
    constexpr float margin = 6.0f;
    bool open = false;
    ImGui::Dummy(ImVec2(0, margin));
    ImGui::Indent(margin);
    ImGui::BeginGroup();
    ImGui::PushItemWidth(-margin);
    open = section_header(title, title, open_at_first);
    if (open && body) body();
    ImGui::PopItemWidth();
    ImGui::EndGroup();
    ImGui::Unindent(margin);
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(
        ImVec2(lo.x - margin, lo.y - margin),
        ImVec2(std::max(hi.x, ImGui::GetWindowContentRegionMax().x + ImGui::GetWindowPos().x - 2.0f), hi.y + margin),
        ImGui::GetColorU32(ImGuiCol_Border), 6.0f, 0, 1.0f);
    ImGui::Dummy(ImVec2(0, margin));
    return open;
}

bool keyed_header(const std::string& key, const std::string& title, bool open_at_first) {
    return section_header(key, title, open_at_first);
}

bool plain_section(const std::string& title, bool open_at_first, const std::function<void()>& body) {
    return keyed_section(title, title, open_at_first, body);
}

bool keyed_section(const std::string& key, const std::string& title, bool open_at_first,
                   const std::function<void()>& body) {
    const bool open = keyed_header(key, title, open_at_first);
    if (open && body) body();
    return open;
}

void group_frame(const std::function<void()>& body) {
    constexpr float margin = 6.0f;
    ImGui::Dummy(ImVec2(0, margin));
    ImGui::Indent(margin);
    ImGui::BeginGroup();
    if (body) body();
    ImGui::EndGroup();
    ImGui::Unindent(margin);
    const ImVec2 lo = ImGui::GetItemRectMin(), hi = ImGui::GetItemRectMax();
    ImGui::GetWindowDrawList()->AddRect(ImVec2(lo.x - margin, lo.y - margin), ImVec2(hi.x + margin, hi.y + margin),
                                        ImGui::GetColorU32(ImGuiCol_Border), 6.0f, 0, 1.0f);
    ImGui::Dummy(ImVec2(0, margin));
}

void wrap_row(bool first, float width) {
    if (first) return;
    const float right = ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width;
    const float edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    if (right <= edge) ImGui::SameLine();
}

void row_label(const std::string& label) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    ImGui::AlignTextToFramePadding();
    plain_text(label);
    ImGui::TableSetColumnIndex(1);
}

bool drag_quantity(const char* id, double& value, QuantityKind kind, double speed, bool show_unit) {
    const auto [factor, unit] = format_quantity(kind);
    double shown = value * factor;
    // The fewest decimals (at most four) that show the value.
    int decimals = 0;
    while (decimals < 4) {
        const double scale = std::pow(10.0, decimals);
        if (std::fabs(std::round(shown * scale) / scale - shown) <= 1e-9 * std::max(1.0, std::fabs(shown))) break;
        ++decimals;
    }
    char format[48];
    std::snprintf(format, sizeof format, show_unit ? "%%.%df %s" : "%%.%df", decimals, unit.c_str());
    const bool changed =
        ImGui::DragScalar(id, ImGuiDataType_Double, &shown, float(speed * factor), nullptr, nullptr, gui_text(format));
    if (changed && factor != 0.0 && std::isfinite(shown)) value = shown / factor;
    return changed;
}

bool drag_f64(const char* id, double& value, double speed, const char* format) {
    double v = value;
    const bool changed = ImGui::DragScalar(id, ImGuiDataType_Double, &v, float(speed), nullptr, nullptr, format);
    if (changed && std::isfinite(v)) value = v;
    return changed;
}

bool number_input(const char* id, double& value, const NumberFieldSpec& spec, FieldFaults& faults,
                  const std::string& key, float width, double factor, const char* unit) {
    static std::string editing, shown;  // the text of the field being typed in, and of the others
    static ImGuiID editing_id = 0;
    FontScope font(k_text_points);
    const ImGuiID item = ImGui::GetID(id);
    std::string& text = editing_id == item ? editing : shown;
    if (editing_id != item) shown = format_number(value * factor);
    ImGui::SetNextItemWidth(width);
    ImGui::InputText(id, text.data(), text.capacity() + 1, ImGuiInputTextFlags_CallbackResize, grow_string, &text);
    if (ImGui::IsItemActivated() && editing_id != item) {
        editing = shown;
        editing_id = item;
    }
    bool changed = false;
    if (ImGui::IsItemDeactivated() && editing_id == item) {
        if (ImGui::IsItemDeactivatedAfterEdit()) {
            const NumberRange r{spec.range.lo * factor, spec.range.hi * factor, spec.range.above_lo};
            const NumberEntry e = read_number(editing, r, unit ? unit : spec.unit);
            note_entry(faults, key, e);
            if (e.value && factor != 0.0 && *e.value / factor != value) {
                value = *e.value / factor;
                changed = true;
            }
        }
        editing_id = 0;
    }
    if (const std::string* m = field_fault(faults, key)) {
        ImGui::SameLine();
        coloured_text(*m, rgb(220, 80, 70));
    }
    return changed;
}

bool rebar_grade_combo(const char* id, std::string& grade, double& fy) {
    const std::string shown = rebar_grade_shown(grade, fy);
    bool changed = false;
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(120.0f);
    if (ImGui::BeginCombo("##grade", gui_text(shown))) {
        for (const RebarGradeRow& g : k_rebar_grades)
            if (ImGui::Selectable(gui_text(rebar_grade_entry(g)), shown == g.name)) {
                grade = g.name;
                fy = g.fy;
                changed = true;
            }
        if (ImGui::Selectable("Manual", shown == "Manual")) {
            grade = "Manual";
            changed = true;
        }
        ImGui::EndCombo();
    }
    log_text(shown, text_colour());
    ImGui::PopID();
    return changed;
}

bool rebar_diameter_combo(const char* id, double& d) { return rebar_diameter_combo(id, d, k_bar_diameters, 70.0f); }

bool rebar_diameter_combo(const char* id, double& d, std::span<const double> choices, float width) {
    bool changed = false;
    ImGui::PushID(id);
    ImGui::SetNextItemWidth(width);
    const std::string shown = bar_diameter_text(d);
    if (ImGui::BeginCombo("##dia", shown.c_str())) {
        for (const double v : choices)
            if (ImGui::Selectable(bar_diameter_text(v).c_str(), v == d)) {
                d = v;
                changed = true;
            }
        ImGui::EndCombo();
    }
    log_text(shown, text_colour());
    ImGui::PopID();
    return changed;
}

bool edit_started() { return ImGui::IsItemActivated(); }

namespace {
ImGuiContext* g_headless = nullptr;  // benchmarks only
}  // namespace

void headless_frame(const char* name, ImVec2 display, ImVec2 window, const std::function<void()>& body) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    if (!g_headless) {
        g_headless = ImGui::CreateContext();
        ImGui::SetCurrentContext(g_headless);
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* px = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    }
    ImGui::SetCurrentContext(g_headless);
    ImGui::GetIO().DisplaySize = display;
    ImGui::NewFrame();
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(window);
    ImGui::Begin(name, nullptr, ImGuiWindowFlags_NoSavedSettings);
    body();
    ImGui::End();
    ImGui::Render();
    ImGui::SetCurrentContext(previous);
}

void end_headless_frames() {
    if (g_headless) ImGui::DestroyContext(g_headless);
    g_headless = nullptr;
}

// ---------------------------------------------------------------- tables and grids

float table_row_pitch() { return k_table_row_height + ImGui::GetStyle().ItemSpacing.y; }

bool begin_data_table(const char* id, std::span<const TableColumn> columns, std::size_t n_rows) {
    const float pitch = table_row_pitch();
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(ImGui::GetStyle().FramePadding.x, 1.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(ImGui::GetStyle().CellPadding.x, 1.0f));
    const float body = std::min(k_table_body_max, float(n_rows) * pitch);
    const ImGuiTableFlags flags =
        ImGuiTableFlags_ScrollY | ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersOuter | ImGuiTableFlags_SizingFixedFit;
    if (!ImGui::BeginTable(id, int(columns.size()), flags, ImVec2(0.0f, k_table_header_height + body + 2.0f))) {
        ImGui::PopStyleVar(2);
        return false;
    }
    ImGui::TableSetupScrollFreeze(0, 1);
    for (const TableColumn& c : columns) {
        const ImGuiTableColumnFlags cf = c.width > 0.0f
                                             ? ImGuiTableColumnFlags_WidthFixed | ImGuiTableColumnFlags_NoResize
                                             : ImGuiTableColumnFlags_WidthStretch | ImGuiTableColumnFlags_NoClip;
        ImGui::TableSetupColumn(c.en, cf, c.width);
    }
    ImGui::TableNextRow(ImGuiTableRowFlags_Headers, k_table_header_height);
    for (std::size_t k = 0; k < columns.size(); ++k) {
        ImGui::TableSetColumnIndex(int(k));
        strong_text(tr(columns[k].id, columns[k].en));
    }
    return true;
}

void end_data_table() {
    ImGui::EndTable();
    ImGui::PopStyleVar(2);
}

void grid_row(const char* label) {
    ImGui::TableNextRow();
    ImGui::TableSetColumnIndex(0);
    plain_text(label);
    ImGui::TableSetColumnIndex(1);
}

bool begin_grid(const char* id) {
    if (!ImGui::BeginTable(id, 2, ImGuiTableFlags_SizingStretchProp)) return false;
    ImGui::TableSetupColumn("##label", ImGuiTableColumnFlags_WidthFixed);
    ImGui::TableSetupColumn("##editor", ImGuiTableColumnFlags_WidthStretch);
    return true;
}

}  // namespace tavik
