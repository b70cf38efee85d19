// Selection context menu.
#include "gui/ctxmenu_ui.hpp"

#include "app/ctxmenu.hpp"
#include "app/draw_tools.hpp"
#include "app/left_panel.hpp"
#include "app/ribbons.hpp"
#include "app/workflow.hpp"
#include "gui/chrome.hpp"
#include "gui/gui_fonts.hpp"

#include <imgui.h>

#include <algorithm>
#include <functional>
#include <string>

namespace tavik {

namespace {

using Action = std::function<void(App&)>;

std::string with_icon(const char* icon, const char* text) { return std::string(icon) + " " + text; }

void spaced_separator() {
    ImGui::Dummy(ImVec2(0, 3));
    ImGui::Separator();
    ImGui::Dummy(ImVec2(0, 3));
}

// A submenu opened from an item of the menu's style.
bool submenu(const std::string& title) {
    // Traced whether or not the submenu is open. BeginMenu returns true only while it is open, and
    // only then may the caller call EndMenu.
    chrome_trace_text(title);
    return ImGui::BeginMenu(gui_text(title));
}

// A click stores the action instead of running it, and show_context_menu runs it once the whole
// menu is drawn. The loops here can therefore walk the project's vectors without an action
// changing them underneath. Actions outlive the row that made them, so they must capture by value
// and reach the document through the App they are given.
void item(const std::string& label, Action a, Action& chosen) {
    if (context_menu_item(label.c_str())) chosen = std::move(a);
}

// Entries for selected frames. Most submenus turn a table of rows into one action per row, with
// the row's value or index stored in the action.
void frame_items(Document& doc, Workspace& ws, Action& chosen) {
    const Project& p = doc.project;
    if (submenu(with_icon("📐", tr("Ganti penampang", "Change section")))) {
        const float line = ImGui::GetTextLineHeightWithSpacing();
        // One line per section plus 8, at most 320; beyond that the child scrolls. With lines of
        // 20, five sections give 108, while sixteen would give 328 and are cut to 320. An empty
        // list still gets the height of one line.
        const float h = std::min(320.0f, line * float(std::max<std::size_t>(p.sections.size(), 1)) + 8.0f);
        ImGui::BeginChild("##sections", ImVec2(240, h));
        for (std::size_t k = 0; k < p.sections.size(); ++k) {
            // Two sections may have the same name; the index keeps their ids apart.
            ImGui::PushID(int(k));
            item(
                p.sections[k].name, [k](App& a) { assign_frame_section(a.doc, a.results, a.ws, k); }, chosen);
            ImGui::PopID();
        }
        ImGui::EndChild();
        ImGui::EndMenu();
    }
    if (submenu(with_icon("◐", tr("Lepas momen (sendi)", "Moment release")))) {
        // The row is copied into the action, because the reference r ends with the loop and the
        // action runs later.
        for (const ReleaseRow& r : release_rows())
            item(
                r.label, [r](App& a) { assign_frame_releases(a.doc, a.results, a.ws, r.i, r.j); }, chosen);
        ImGui::EndMenu();
    }
    if (submenu(with_icon("⌖", tr("Titik sisip", "Insertion point")))) {
        const auto rows = cardinal_rows();
        // The rows count from 0 and the assigned numbers from 1, so the first row passes 1.
        for (std::size_t k = 0; k < rows.size(); ++k)
            item(
                rows[k], [k](App& a) { assign_frame_cardinal(a.doc, a.results, a.ws, std::uint8_t(k + 1)); }, chosen);
        ImGui::EndMenu();
    }
    item(
        with_icon("⇔", tr("Zona kaku ujung otomatis", "Auto rigid end zones")),
        [](App& a) { context_rigid_zones(a.doc, a.results, a.ws, a.session); }, chosen);
    if (submenu(with_icon("⟳", tr("Rotasi sumbu β", "Rotate axes β")))) {
        for (const double b : beta_rows())
            item(
                beta_text(b), [b](App& a) { assign_frame_beta(a.doc, a.results, a.ws, b); }, chosen);
        ImGui::EndMenu();
    }
    if (submenu(with_icon("✂", tr("Bagi elemen", "Divide")))) {
        for (const std::uint32_t n : k_divide_parts)
            item(
                divide_text(n), [n](App& a) { divide_selected_frames(a.doc, a.results, a.ws, n); }, chosen);
        ImGui::EndMenu();
    }
    // Offered only when context_wall_load_item accepts the selection; the click just opens the
    // wall load window and assigns nothing itself.
    if (context_wall_load_item(doc, ws))
        item(
            with_icon("▥", tr("Beban dinding di balok ini…", "Wall load on these beams…")),
            [](App& a) { open_window(a.win, a.session, WindowId::WallLoads); }, chosen);
    // A search for similar members needs a single frame as its model. The size test comes first,
    // so with several frames the submenu is neither drawn nor traced.
    if (ws.selection.frames.size() == 1 && submenu(with_icon("↖", tr("Pilih yang serupa", "Select similar")))) {
        item(
            tr("Penampang sama", "Same section"), [](App& a) { select_similar(a.doc, a.ws, Similar::Section); },
            chosen);
        item(
            tr("Kategori sama (kolom/balok)", "Same category"),
            [](App& a) { select_similar(a.doc, a.ws, Similar::Category); }, chosen);
        // Left out when similar_criteria yields nothing for the level, so the entry does not
        // appear without a criterion to select by.
        if (similar_criteria(doc, ws, Similar::CategoryOnLevel))
            item(
                tr("Kategori sama di lantai ini", "Same category on this level"),
                [](App& a) { select_similar(a.doc, a.ws, Similar::CategoryOnLevel); }, chosen);
        ImGui::EndMenu();
    }
}

// Entries for selected slabs and walls. The slab types are passed on by their index in
// p.slab_types, which stays right because nothing changes the list between the click and the
// action.
void area_items(Document& doc, Workspace& ws, Action& chosen) {
    const Project& p = doc.project;
    if (submenu(with_icon("◇", tr("Tipe pelat", "Slab type")))) {
        for (std::size_t k = 0; k < p.slab_types.size(); ++k) {
            ImGui::PushID(int(k));
            item(
                p.slab_types[k].name, [k](App& a) { assign_area_slab(a.doc, a.results, a.ws, k); }, chosen);
            ImGui::PopID();
        }
        ImGui::EndMenu();
    }
    if (submenu(with_icon("⇉", tr("Distribusi beban", "Load distribution")))) {
        item(
            tr("Dua arah (amplop 45°)", "Two-way (45°)"),
            [](App& a) { assign_area_distribution(a.doc, a.results, a.ws, Distribution::TwoWay); }, chosen);
        item(
            tr("Satu arah", "One-way"),
            [](App& a) { assign_area_distribution(a.doc, a.results, a.ws, Distribution::OneWay); }, chosen);
        ImGui::EndMenu();
    }
    // One helper serves both switches through a pointer to the PArea member. The mark is worked
    // out while drawing; the action keeps just the member pointer and looks at the selection anew
    // when it runs.
    const auto check = [&](bool PArea::*flag, const char* id, const char* en) {
        item(
            with_icon(selected_areas_all(doc, ws, flag) ? "☑" : "☐", tr(id, en)),
            [flag](App& a) { toggle_selected_areas(a.doc, a.results, a.ws, flag); }, chosen);
    };
    check(&PArea::shell, "Analisa sebagai elemen hingga (shell)", "Analyse as finite elements (shell)");
    check(&PArea::diaphragm, "Diafragma kaku", "Rigid diaphragm");
    // These two functions already take an App&, so they are stored as actions without a lambda.
    item(with_icon("👥", tr("Beban hidup menurut fungsi ruang…", "Live load by occupancy…")), context_live_load, chosen);
    item(with_icon("▤", tr("Beban mati tambahan…", "Superimposed dead load…")), context_sdl, chosen);
}

// Entries for selected joints. It needs no workspace for drawing, as the actions take the
// selection from the App when they run.
void joint_items(Document& doc, Action& chosen) {
    const Project& p = doc.project;
    if (submenu(with_icon("⊥", tr("Tumpuan", "Support")))) {
        for (const SupportRow& r : support_rows())
            item(
                tr(r.label, r.label_en), [r](App& a) { assign_support(a.doc, a.results, a.ws, r.kind); }, chosen);
        ImGui::EndMenu();
    }
    if (submenu(with_icon("⊔", tr("Tipe pondasi", "Footing type")))) {
        // An empty optional stands for the automatic footing; the rows below pass an index into
        // p.foundations instead.
        item(
            tr("(otomatis, qa asumsi 150 kPa)", "(automatic, assumed qa 150 kPa)"),
            [](App& a) { assign_joint_footing(a.doc, a.results, a.ws, std::nullopt); }, chosen);
        for (std::size_t k = 0; k < p.foundations.size(); ++k) {
            ImGui::PushID(int(k));
            item(
                p.foundations[k].name, [k](App& a) { assign_joint_footing(a.doc, a.results, a.ws, k); }, chosen);
            ImGui::PopID();
        }
        // Sets the entry that opens the definitions apart from those that assign a footing to the
        // selection.
        spaced_separator();
        item(
            tr("Definisi tipe pondasi…", "Define footing types…"), [](App& a) { context_define_footings(a.win); },
            chosen);
        ImGui::EndMenu();
    }
}

void common_items(Document& doc, Workspace& ws, Action& chosen) {
    const Project& p = doc.project;
    if (submenu(with_icon("▣", tr("Tambahkan ke grup", "Add to group")))) {
        // Each existing group gets a row that adds the selection to it by index. The last entry
        // makes a new group and is there even when the project has none.
        for (std::size_t k = 0; k < p.groups.size(); ++k) {
            ImGui::PushID(int(k));
            item(
                p.groups[k].name, [k](App& a) { add_selection_to_group(a.doc, a.ws, k); }, chosen);
            ImGui::PopID();
        }
        item(
            tr("+ Grup baru dari seleksi", "+ New group from selection"),
            [](App& a) { new_group_from_selection(a.doc, a.ws); }, chosen);
        ImGui::EndMenu();
    }
    item(
        with_icon("◌", tr("Sembunyikan", "Hide")), [](App& a) { hide_selected(a.doc, a.ws); }, chosen);
    item(
        with_icon("◉", tr("Tampilkan hanya ini", "Show only these")), [](App& a) { show_only_selected(a.doc, a.ws); },
        chosen);
    // Move, copy and delete appear together or not at all. The first two only set the transform
    // mode and leave the geometry alone, whereas delete acts on the selection as soon as its
    // action runs.
    if (context_edit_items(ws)) {
        item(
            with_icon("⇹", tr("Pindah…", "Move…")),
            [](App& a) { a.win.transform.transform_mode = TransformMode::Move; }, chosen);
        item(
            with_icon("🗐", tr("Salin / replikasi…", "Copy / replicate…")),
            [](App& a) { a.win.transform.transform_mode = TransformMode::Copy; }, chosen);
        item(
            with_icon("🗑", tr("Hapus (Del)", "Delete (Del)")),
            [](App& a) { delete_selection(a.doc, a.results, a.ws); }, chosen);
    }
    item(
        tr("Batal pilih (Esc)", "Clear selection (Esc)"), [](App& a) { clear_selection(a.ws); }, chosen);
}

}  // namespace

// Builds the menu from the selection: title, result and repair entries, the entries for each kind
// of selected object, then the common ones. Must be called inside an open pop-up, and draws
// everything before it acts.
void show_context_menu(App& app) {
    // An invisible item that keeps the menu at least 230 wide, however short its entries are.
    ImGui::Dummy(ImVec2(230, 0));
    const std::string title = context_menu_title(app.doc, app.results, app.ws);
    // Noted separately from the texts, since a trace that does not want texts still takes the
    // title.
    chrome_trace_context_title(title);
    chrome_trace_text(title);
    ImGui::TextUnformatted(gui_text(title));
    spaced_separator();
    // Starts empty and stays so in a frame without a click, which is what the test at the end
    // relies on.
    Action chosen;
    const Selection& s = app.ws.selection;
    if (context_frame_results(app.doc, app.results, app.ws)) {
        // Design and analysis results are tested separately, so the force diagrams can be offered
        // while there is no design yet.
        if (app.results.design)
            item(with_icon("ⓘ", tr("Detail desain (penampang, tulangan, hitungan)", "Design detail")),
                 context_design_detail, chosen);
        if (app.results.analysis)
            item(
                with_icon("📈", tr("Diagram gaya dalam", "Force diagrams")),
                [](App& a) { context_force_diagrams(a.ws, a.win); }, chosen);
        ImGui::Separator();
    }
    if (context_slab_items(app.results, app.ws)) {
        item(with_icon("ⓘ",
                       tr("Detail desain pelat / dinding (ubah tebal & tulangan)", "Slab / wall design detail (edit)")),
             context_review, chosen);
        // The repair entry exists only when a fix was found. The action keeps its own copy,
        // because `fix` goes out of scope before the action runs.
        if (const auto fix = context_slab_fix(app.doc, app.results, app.ws))
            item(
                with_icon("🔧", slab_fix_text(*fix).c_str()),
                [t = *fix](App& a) { context_fix_slab(a.doc, a.results, a.ws, a.session, t); }, chosen);
        ImGui::Separator();
    }
    if (context_joint_items(app.doc, app.results, app.ws)) {
        // Dereferencing begin() needs a non-empty set; this relies on context_joint_items being
        // true only with a joint selected.
        const std::size_t j = *s.joints.begin();
        const bool support = joint_is_support(app.doc.project.joints[j]);
        if (support)
            item(with_icon("ⓘ", tr("Reaksi dan detail pondasi (ubah ukuran & tulangan)",
                                   "Reactions and footing detail (edit)")),
                 context_review, chosen);
        // Looked up whether or not the joint is a support, so the repair entry does not depend on
        // the reactions entry above.
        const auto fix = context_footing_fix(app.doc, app.results, app.ws);
        if (fix)
            item(
                with_icon("🔧", footing_fix_text(*fix).c_str()),
                [f = *fix](App& a) { context_fix_footing(a.doc, a.results, a.ws, a.session, f); }, chosen);
        // Drawn only if one of the two entries was; otherwise this line would meet the
        // neighbouring separator with nothing in between.
        if (support || fix) ImGui::Separator();
    }
    // Three independent tests, not a choice: a selection of two frames and one area gets the frame
    // entries followed by the area entries.
    if (!s.frames.empty()) frame_items(app.doc, app.ws, chosen);
    if (!s.areas.empty()) area_items(app.doc, app.ws, chosen);
    if (!s.joints.empty()) joint_items(app.doc, chosen);
    ImGui::Separator();
    common_items(app.doc, app.ws, chosen);
    // Must stay last. The action may change the project and the selection, to which `s` and the
    // drawing code above hold references.
    if (chosen) chosen(app);
}

}  // namespace tavik
