// Top bar, drop-down menus, display options and status bar.
#include "gui/menus_ui.hpp"

#include "app/long_work.hpp"
#include "app/menus.hpp"
#include "app/ribbons.hpp"
#include "gui/app_ui.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"
#include "gui/panel_kit.hpp"
#include "gui/popup_walk.hpp"
#include "project/undo.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace tavik {

// These four are declared static here; the definitions further down omit the word but keep the
// internal linkage given by the first declaration.
static void help_menu(App& app);

static void window_menu(App& app);

static void edit_menu(App& app);

static void file_menu(App& app);

namespace {

// Channels run from 0 to 255 and the toolkit wants 0 to 1, so 51 becomes 0.2; dividing by a float
// keeps the fraction. The colour is always opaque.
ImVec4 colour_of(const StatusRgb& c) { return ImVec4(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, 1.0f); }

// The next item of height h centred in the current window's height.
void centre_next(float h) { ImGui::SetCursorPosY(std::max(0.0f, (ImGui::GetWindowHeight() - h) * 0.5f)); }

// It begins and ends with SameLine, so it has to stand between two items of the same row, and the
// next item needs no SameLine of its own.
void bar_separator() {
    ImGui::SameLine(0.0f, 8.0f);
    centre_next(ImGui::GetFrameHeight());
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
    ImGui::SameLine(0.0f, 8.0f);
}

// Only the resting background is made transparent; the hover and pressed colours remain those of
// the theme. One or two colours are pushed, and the pop count follows the same test.
bool frameless_button(const std::string& text, const std::optional<ImVec4>& text_colour = std::nullopt) {
    chrome_trace_text(text);
    ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0, 0, 0, 0));
    if (text_colour) ImGui::PushStyleColor(ImGuiCol_Text, *text_colour);
    const bool clicked = ImGui::Button(gui_text(text));
    ImGui::PopStyleColor(text_colour ? 2 : 1);
    return clicked;
}

// ---------------------------------------------------------------- top bar pieces

void product_mark() {
    centre_next(30.0f);
    // The corner is read before the button moves the cursor, because the lines below are drawn
    // straight on the draw list in screen coordinates.
    const ImVec2 lo = ImGui::GetCursorScreenPos();
    ImGui::InvisibleButton("##mark", ImVec2(30, 30));  // hover only
    ImDrawList* dl = ImGui::GetWindowDrawList();
    dl->AddRectFilled(lo, ImVec2(lo.x + 30, lo.y + 30), IM_COL32(0, 140, 135, 255), 7.0f);
    // All strokes are offsets from the centre of the 30-point square: the posts stand 8 points to
    // either side of it, the beam lies 6 above it and overhangs each post by 2.
    const ImVec2 c(lo.x + 15, lo.y + 15);
    const ImU32 white = IM_COL32(255, 255, 255, 255);
    dl->AddLine(ImVec2(c.x - 8, c.y + 8), ImVec2(c.x - 8, c.y - 6), white, 2.0f);    // left post
    dl->AddLine(ImVec2(c.x + 8, c.y + 8), ImVec2(c.x + 8, c.y - 6), white, 2.0f);    // right post
    dl->AddLine(ImVec2(c.x - 10, c.y - 6), ImVec2(c.x + 10, c.y - 6), white, 2.0f);  // beam
    dl->AddLine(ImVec2(c.x - 8, c.y + 8), ImVec2(c.x + 8, c.y - 6), white, 1.2f);    // brace
}

void product_title() {
    centre_next(34.0f);
    ImGui::BeginGroup();
    ImGui::Dummy(ImVec2(0, 2));
    {
        // The inner braces end the larger font before the tagline, which sets its own size. The
        // group around both makes the two lines one item for the separator that follows.
        FontScope f(15.0f, true);
        chrome_trace_text(k_product_name);
        ImGui::TextUnformatted(k_product_name);
    }
    weak_text(product_tagline(), 8.5f);
    ImGui::EndGroup();
}

// A menu title of the bar and its drop-down below it.
void top_menu(const TopMenu& m, void (*body)(App&), App& app) {
    const std::string title = top_menu_title(m);
    centre_next(ImGui::GetFrameHeight());
    const bool clicked = frameless_button(title);
    // The button's rectangle must be read before another item is drawn, since the toolkit only
    // remembers the last one.
    const ImVec2 below(ImGui::GetItemRectMin().x, ImGui::GetItemRectMax().y);
    // Every drop-down is called "##menu", so the title's identifier separates them. The English
    // label is used in either language, which keeps the identifier unchanged when the language is
    // switched.
    ImGui::PushID(m.label_en);
    // The call is stored first instead of being joined to `clicked` in the condition, so it runs
    // on every frame and is not skipped on a click.
    const bool walked = walk_opens_popup(m.label_en);
    if (clicked || walked) ImGui::OpenPopup("##menu");
    // The position is set only as the popup appears, under its title.
    ImGui::SetNextWindowPos(below, ImGuiCond_Appearing);
    if (ImGui::BeginPopup("##menu")) {
        body(app);
        ImGui::EndPopup();
    }
    // This runs whether or not the popup is open, in step with the walk_opens_popup call above.
    walk_popup_end();
    ImGui::PopID();
}

void top_bar_right(Workspace& ws, Session& session) {
    // added right to left: right-panel toggle, theme, code list, language
    const ImGuiStyle& st = ImGui::GetStyle();
    const char* right = "☰";
    const std::string theme = theme_icon(session);
    const char* lang = language_label();
    float codes_w = 0.0f;
    {
        FontScope f(11.0f);
        // The code list is drawn at size 11, so it has to be measured under the same font, or its
        // slot would have the wrong width.
        codes_w = ImGui::CalcTextSize(k_code_list).x;
    }
    const float w_right = ImGui::CalcTextSize(gui_text(right)).x + 2 * st.FramePadding.x;
    const float w_theme = ImGui::CalcTextSize(gui_text(theme)).x + 2 * st.FramePadding.x;
    const float w_lang = ImGui::CalcTextSize(lang).x + 2 * st.FramePadding.x;
    const float gap = st.ItemSpacing.x;
    // Each slot is the one to its right minus a gap and its own width. With the right edge at
    // 1500, a gap of 8 and widths of 30, 30, 200 and 40 for toggle, theme, codes and language, the
    // slots start at 1470, 1432, 1224 and 1176.
    float x = ImGui::GetWindowContentRegionMax().x - w_right;
    // the group is placed from the right edge; items are drawn left to right at their slots
    const float x_right = x;
    x -= gap + w_theme;
    const float x_theme = x;
    x -= gap + codes_w;
    const float x_codes = x;
    x -= gap + w_lang;
    const float x_lang = std::max(x, ImGui::GetCursorPosX());

    ImGui::SameLine(x_lang);
    centre_next(ImGui::GetFrameHeight());
    if (frameless_button(lang)) toggle_language();
    hover_tip(tr("Bahasa: Indonesia / English", "Language: Indonesian / English"));
    ImGui::SameLine(x_codes);
    centre_next(ImGui::GetTextLineHeight());
    weak_text(k_code_list, 11.0f);
    ImGui::SameLine(x_theme);
    centre_next(ImGui::GetFrameHeight());
    if (frameless_button(theme)) {
        session.dark_theme = !session.dark_theme;
        // The theme is applied at once, as changing the flag alone would leave the toolkit's
        // colours as they were.
        apply_theme(session.dark_theme);
    }
    hover_tip(tr("Tema terang/gelap", "Light/dark theme"));
    ImGui::SameLine(x_right);
    centre_next(ImGui::GetFrameHeight());
    // The explicit size limits the highlight and the clickable area to the sign itself; a
    // Selectable would otherwise stretch across the rest of the row.
    if (ImGui::Selectable(gui_text(right), ws.show_right_panel, 0, ImGui::CalcTextSize(gui_text(right))))
        ws.show_right_panel = !ws.show_right_panel;
    hover_tip(tr("Panel kanan", "Right panel"));
}

// ---------------------------------------------------------------- menu bodies

void draw_entries(App& app, std::span<const MenuEntry> entries);

void recent_files_menu(Document& doc, Session& session) {
    const std::vector<std::string> paths = doc.recent_files;  // a click edits the list
    for (std::size_t k = 0; k < paths.size(); ++k) {
        ImGui::PushID(int(k));
        // Entries are numbered from 1 on screen while the list counts from 0.
        const std::string text = recent_entry_text(k + 1, paths[k]);
        chrome_trace_text(text);
        const bool clicked = ImGui::Selectable(gui_text(text), false, 0, ImVec2(0, 22));
        hover_tip(paths[k].c_str());
        ImGui::PopID();
        // The file is opened after the identifier has been popped, and the loop then goes on over
        // the copied paths.
        if (clicked) open_recent_file(doc, session, paths[k]);
    }
    ImGui::Separator();
    if (menu_item("", tr("Kosongkan daftar", "Clear list"))) clear_recent_files(doc);
}

void colour_by_menu(App& app) {
    // The shown mode is read once before the loop, so a click does not move the mark within the
    // same frame.
    const ColorMode shown = shown_color_mode(app.ws);
    for (const ColourEntry& c : colour_menu_entries()) {
        ImGui::PushID(int(c.mode));
        const bool clicked = menu_item_plain(c.mode == shown, "🎨", tr(c.label_id, c.label_en));
        ImGui::PopID();
        if (clicked) {
            pick_color_mode(app.doc, app.results, app.ws, app.session, c.mode);
            // menu_item_plain leaves the menu open by design, so choosing a colour mode closes it
            // explicitly. The legend entry below does not, and can be switched on and off with the
            // menu in view.
            ImGui::CloseCurrentPopup();
        }
    }
    ImGui::Separator();
    const MenuEntry& legend = show_legend_entry();
    if (menu_item_plain(menu_entry_checked(app.ws, legend), legend.icon, menu_entry_label(legend)))
        run_menu_entry(app, legend);
}

void draw_entries(App& app, std::span<const MenuEntry> entries) {
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const MenuEntry& e = entries[k];
        // The index serves as identifier, so entries of one menu may share a label.
        ImGui::PushID(int(k));
        switch (e.kind) {
            case MenuKind::Separator:
                ImGui::Separator();
                break;
            case MenuKind::Item: {
                // The refusal is asked for before drawing, because the same answer greys the entry
                // out and supplies the text of its tip.
                const auto why = menu_entry_refusal(app, e);
                ImGui::BeginDisabled(why.has_value());
                const bool clicked = menu_item(e.icon, menu_entry_label(e));
                ImGui::EndDisabled();
                if (why) hover_tip(why->c_str());
                // A greyed-out entry reports no click; the second test states the rule once more
                // where the command is run.
                if (clicked && !why) run_menu_entry(app, e);
                break;
            }
            case MenuKind::Plain:
                if (menu_item_plain(menu_entry_checked(app.ws, e), e.icon, menu_entry_label(e))) run_menu_entry(app, e);
                break;
            case MenuKind::Submenu: {
                // Anything other than RecentFiles is drawn as the colour menu, so a further
                // submenu kind needs a branch of its own here.
                const bool recent = e.submenu == Submenu::RecentFiles;
                const std::string title = std::string(e.icon) + (recent ? "  " : " ") + menu_entry_label(e);
                chrome_trace_text(title);
                ImGui::BeginDisabled(!menu_entry_enabled(app.doc, e));
                // EndMenu is called only when BeginMenu returned true, whereas EndDisabled must
                // follow in both cases.
                if (ImGui::BeginMenu(gui_text(title))) {
                    if (recent)
                        recent_files_menu(app.doc, app.session);
                    else
                        colour_by_menu(app);
                    ImGui::EndMenu();
                }
                ImGui::EndDisabled();
                break;
            }
        }
        ImGui::PopID();
    }
}

// ---------------------------------------------------------------- status bar pieces

void legend_dot(const StatusRgb& c, const std::string& text) {
    coloured_text("●", colour_of(c), 11.0f);
    ImGui::SameLine(0.0f, 4.0f);
    plain_text(text, 11.0f);
}

void unit_box(const char* id, float width, std::span<const UnitLabel> units, std::uint8_t& chosen, const char* tip) {
    FontScope f(11.0f);
    ImGui::SetNextItemWidth(width);
    // The remainder keeps the index inside the list: with 3 units, a stored 4 shows entry 1. The
    // list must not be empty, as the remainder by zero is undefined. `chosen` is written only by a
    // click, so merely showing the box changes nothing.
    const std::size_t shown = chosen % units.size();
    if (ImGui::BeginCombo(id, units[shown].label)) {
        for (std::size_t k = 0; k < units.size(); ++k)
            if (ImGui::Selectable(units[k].label, k == shown)) chosen = std::uint8_t(k);
        ImGui::EndCombo();
    }
    hover_tip(tip);
}

}  // namespace

// ================================================================ entries

bool menu_item(const char* icon, const char* label) {
    const std::string text = menu_item_text(icon, label);
    chrome_trace_text(label);
    // as wide as the menu, which is as wide as its widest entry; a click closes it
    const bool clicked = ImGui::Selectable(gui_text(text), false, 0, ImVec2(0, 22));
    // The entry is reported to the walk by its full text, icon included, while the trace above
    // gets the label alone.
    walk_item_drawn(text);
    if (const auto tip = menu_tip(label)) hover_tip(*tip);
    return clicked;
}

bool menu_item_plain(bool checked, const char* icon, const char* label) {
    const std::string text = menu_item_plain_text(checked, icon, label);
    chrome_trace_text(label);
    // The flag keeps the popup open after a click, so several check marks can be set in one visit;
    // a caller that wants the menu closed does so itself.
    const bool clicked = ImGui::Selectable(gui_text(text), false, ImGuiSelectableFlags_DontClosePopups, ImVec2(0, 22));
    walk_item_drawn(text);
    return clicked;
}

// The four menus differ only in their entry tables; drawing, refusals and commands are shared in
// draw_entries.
void file_menu(App& app) { draw_entries(app, file_menu_entries()); }
void edit_menu(App& app) { draw_entries(app, edit_menu_entries()); }
void window_menu(App& app) { draw_entries(app, view_menu_entries()); }
void help_menu(App& app) { draw_entries(app, help_menu_entries()); }

void display_options_menu(Workspace& ws) {
    struct Flag {
        const char* id;
        const char* en;
        WorkspaceFlag flag;
    };
    // Each row pairs the label in two languages with an accessor for one flag of the workspace.
    // The table can be constant because the language is chosen at drawing, not here.
    static constexpr Flag k_flags[] = {
        {"Nomor joint", "Joint numbers", ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
        {"Nomor elemen", "Element numbers", ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
        {"Label penampang", "Section labels", ws_field<&Workspace::display, &DisplayFlags::section_labels>},
        {"Tampilan solid", "Solid view", ws_field<&Workspace::display, &DisplayFlags::solid_view>},
        {"Sumbu lokal", "Local axes", ws_field<&Workspace::display, &DisplayFlags::local_axes>},
        {"Grid", "Grid", ws_field<&Workspace::display, &DisplayFlags::show_grid>},
        {"Dimensi grid", "Grid dimensions", ws_field<&Workspace::display, &DisplayFlags::grid_dimensions>},
        {"Tampilkan beban", "Show loads", ws_field<&Workspace::load_display, &LoadDisplay::show_loads>},
    };
    for (const Flag& f : k_flags) {
        const char* label = tr(f.id, f.en);
        chrome_trace_text(label);
        // The accessor yields the flag itself, so the checkbox changes the workspace directly,
        // with no command in between.
        ImGui::Checkbox(gui_text(label), &f.flag(ws));
    }
}

// ================================================================ bars

void top_bar(App& app) {
    // The bodies are matched to top_menus() by position: both must have the same order, and a menu
    // added there needs its body here, or the loop below would read past the end.
    static constexpr void (*k_bodies[])(App&) = {file_menu, edit_menu, window_menu, help_menu};
    product_mark();
    ImGui::SameLine(0.0f, 8.0f);
    product_title();
    bar_separator();
    centre_next(ImGui::GetFrameHeight());
    if (ImGui::Selectable(gui_text("☰"), app.ws.show_left_panel, 0, ImGui::CalcTextSize(gui_text("☰"))))
        app.ws.show_left_panel = !app.ws.show_left_panel;
    hover_tip(tr("Panel kiri", "Left panel"));
    const auto menus = top_menus();
    for (std::size_t k = 0; k < menus.size(); ++k) {
        ImGui::SameLine();
        top_menu(menus[k], k_bodies[k], app);
    }
    bar_separator();
    centre_next(ImGui::GetFrameHeight());
    // Both buttons are greyed out when there is nothing to step to and while a job is running.
    ImGui::BeginDisabled(app.doc.history.undo_stack.empty() || app.session.jobs.busy());
    // The click is only noted here; the step is taken after the whole bar is drawn, so the project
    // name and the right-hand items still show the state this frame began with.
    const bool do_undo = frameless_button("⟲");
    hover_tip("Undo (Ctrl+Z)");
    ImGui::EndDisabled();
    ImGui::SameLine();
    centre_next(ImGui::GetFrameHeight());
    ImGui::BeginDisabled(app.doc.history.redo_stack.empty() || app.session.jobs.busy());
    const bool do_redo = frameless_button("⟳");
    hover_tip("Redo (Ctrl+Y)");
    ImGui::EndDisabled();
    bar_separator();
    centre_next(ImGui::GetTextLineHeight());
    weak_text(project_name_text(app.doc));
    top_bar_right(app.ws, app.session);
    // The conditions are tested again because time and other items lie between the click and this
    // point, and because an undo carried out here may itself affect the stacks the redo test
    // reads.
    if (do_undo && !app.doc.history.undo_stack.empty() && !app.session.jobs.busy()) undo(app);
    if (do_redo && !app.doc.history.redo_stack.empty() && !app.session.jobs.busy()) redo(app);
}

void status_bar(App& app) {
    // Texts and colours are gathered once in advance, so a click handled during drawing does not
    // change what the rest of this frame's bar shows.
    const StatusBar b = status_bar_model(app.doc, app.results, app.ws, app.session);
    // Without vertical padding the boxes and buttons are only as high as their text and fit the
    // bar; the old value returns at the end of the function.
    ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(4.0f, 0.0f));
    FontScope font(11.0f);
    const auto sep = [] {
        ImGui::SameLine(0.0f, 6.0f);
        ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
        ImGui::SameLine(0.0f, 6.0f);
    };
    centre_next(ImGui::GetFrameHeight());
    ImGui::BeginGroup();
    if (const auto bar = job_bar(app.session)) {
        chrome_trace_text(bar->text);
        // a step text wider than the bar would be cut at its start: it is shortened at its end
        constexpr float bar_width = 260.0f;
        // The text is fitted to the 260-point bar less the inner spacing; the tip beneath the
        // pointer still gives it in full.
        const std::string shown = fitted_text(bar->text, bar_width - ImGui::GetStyle().ItemInnerSpacing.x);
        ImGui::ProgressBar(float(bar->fraction), ImVec2(bar_width, ImGui::GetFrameHeight()), gui_text(shown));
        hover_tip(gui_text(bar->text));
        ImGui::SameLine(0.0f, 4.0f);
        ImGui::PushID("job");
        if (ImGui::SmallButton(gui_text(tr("Batal", "Cancel")))) cancel_job(app.session);
        ImGui::PopID();
        sep();
    }
    legend_dot(b.validation_colour, b.validation);
    sep();
    plain_text(b.analysis, 11.0f);
    sep();
    // Without a design the state is plain text; with one it becomes a coloured button that acts on
    // a click.
    if (!b.design_present) {
        plain_text(b.design, 11.0f);
    } else if (frameless_button(b.design, colour_of(b.design_colour))) {
        click_design_state(app);
    }
    // Both warnings are optional, and each brings its own separator, so an absent one leaves no
    // double line. The loop variable points to an optional, hence the two dereferences.
    for (const auto* warn : {&b.thin_slabs, &b.old_forces})
        if (*warn) {
            sep();
            coloured_text(**warn, colour_of(k_status_amber), 11.0f);
        }
    if (b.coordinates) {
        sep();
        chrome_trace_text(*b.coordinates);
        ImGui::TextUnformatted(b.coordinates->c_str());  // monospace digits of the default font
    }
    for (const auto* item : {&b.active_case, &b.selected})
        if (*item) {
            sep();
            plain_text(**item, 11.0f);
        }
    sep();
    // The boxes edit copies of the two global units, and both are handed over together afterwards,
    // so the change is made in a single place.
    std::uint8_t force = force_unit, length = length_unit;
    unit_box("##force_unit", 52.0f, force_unit_labels(), force, force_unit_hover());
    ImGui::SameLine();
    unit_box("##length_unit", 46.0f, length_unit_labels(), length, length_unit_hover());
    choose_display_units(force, length);  // writes only on a change
    if (!b.status_text.empty()) {
        sep();
        weak_text(b.status_text, 11.0f);
    }
    // the hint at the right end, or after the last item when the row is full (the cursor is on
    // the next line by now)
    const float w = ImGui::CalcTextSize(gui_text(b.hint)).x;
    // The item's edge is in screen coordinates and is brought back to window coordinates, plus a
    // 12-point gap. With a content edge of 1490 and a hint 200 wide it starts at 1290, but if the
    // last item ends at 1350 it starts at 1362 instead and does not overlap.
    const float after_last = ImGui::GetItemRectMax().x - ImGui::GetWindowPos().x + 12.0f;
    ImGui::SameLine(std::max(ImGui::GetWindowContentRegionMax().x - w, after_last));
    weak_text(b.hint, 11.0f);
    ImGui::EndGroup();
    ImGui::PopStyleVar();
}

}  // namespace tavik
