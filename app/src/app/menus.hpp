// The menu bar of the top bar without the toolkit: the hover-text table the entries look up by
// label prefix, the File, Edit, View and Help menus and the member-colour submenu as rows, the
// recent-files actions, the Edit menu's own model operations (slabs as shells, inverted
// selection, panels split along frames), and what the top bar and the status bar show. The GUI
// layer draws these rows and calls run_menu_entry; nothing here draws. Lengths in m.
#pragma once

#include "app/app.hpp"
#include "app/window_table.hpp"
#include "project/area_edits.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// ---------------------------------------------------------------- entries and tips

struct MenuTip {
    const char* prefix_id;
    const char* prefix_en;
    const char* tip_id;
    const char* tip_en;
};
std::span<const MenuTip> menu_tips();
// The hover text of the first row whose Indonesian or English prefix begins the label, in the
// current language; none when no row matches.
std::optional<const char*> menu_tip(std::string_view label);

// "icon  label" of `menu_item`; with `checked` the plain entry's "   ✔" follows.
std::string menu_item_text(const char* icon, const char* label);
std::string menu_item_plain_text(bool checked, const char* icon, const char* label);

enum class MenuKind : std::uint8_t { Item, Plain, Submenu, Separator };
enum class Submenu : std::uint8_t { None, RecentFiles, MemberColours };

struct MenuEntry {
    MenuKind kind = MenuKind::Item;
    const char* icon = "";
    const char* label_id = "";
    const char* label_en = "";
    void (*action)(App&) = nullptr;       // Item: the effect, after the window is opened
    std::optional<WindowId> window = {};  // Item: the window opened
    WorkspaceFlag flag = nullptr;         // Plain: the display flag shown and flipped
    Submenu submenu = Submenu::None;
};

std::span<const MenuEntry> file_menu_entries();
std::span<const MenuEntry> edit_menu_entries();
std::span<const MenuEntry> view_menu_entries();
std::span<const MenuEntry> help_menu_entries();
// The About window's lines: name and version, what the program is, its licence.
std::vector<std::string> about_lines();

const char* menu_entry_label(const MenuEntry& e);
// The recent-files submenu is disabled while the list is empty; everything else is enabled.
bool menu_entry_enabled(const Document& doc, const MenuEntry& e);
// Why an entry whose action may edit the model or start a job is greyed while a job runs.
std::optional<std::string> menu_entry_refusal(const App& app, const MenuEntry& e);
bool menu_entry_checked(const Workspace& ws, const MenuEntry& e);
// Item: the window opened, then the action. Plain: the flag flipped. Others: nothing.
void run_menu_entry(App& app, const MenuEntry& e);

// ---------------------------------------------------------------- member colours and recent files

struct ColourEntry {
    ColorMode mode;
    const char* label_id;
    const char* label_en;
};
// Nine rows: Default, material type, grade, section, then the rest in order.
std::span<const ColourEntry> colour_menu_entries();
const MenuEntry& show_legend_entry();

// "n  last component" (the whole path when it has none), n counted from 1.
std::string recent_entry_text(std::size_t n, const std::string& path);
// Queues the file to be opened as a project (read on the worker); a file that cannot be read is
// notified, at once or once the worker tried, and the first equal entry leaves the list.
void open_recent_file(Document& doc, Session& session, const std::string& path);
void forget_unreadable_recent(Document& doc, Session& session, const std::string& path, const std::string& reason);
void clear_recent_files(Document& doc);

// ---------------------------------------------------------------- Edit menu operations

// Checkpoint; slabs_to_shell (project/area_edits.hpp) on the selected areas; results dropped;
// "n pelat dianalisa sebagai elemen hingga". Returns n.
std::uint32_t slabs_to_shell(Document& doc, Results& results, Workspace& ws, Session& session);
// Each of the three sets becomes the indices below its object count that it did not hold.
void invert_selection(Selection& s, const Project& p);

void auto_area_mesh(Document& doc, Results& results, Workspace& ws, Session& session);
void merge_duplicates(Document& doc, Results& results, Workspace& ws, Session& session);
void remove_free_joints_command(Document& doc, Results& results, Workspace& ws, Session& session);

// ---------------------------------------------------------------- top bar

inline constexpr const char* k_product_name = "Tavik";
std::string product_tagline();  // "STRUCTURAL ANALYSIS & DESIGN · v1.5.0"
inline constexpr const char* k_code_list = "SNI 1726 · 1727 · 2847 · 1729";
// App.file_path, or "(belum disimpan)" / "(unsaved)" when empty.
std::string project_name_text(const Document& doc);
const char* theme_icon(const Session& session);  // "☀" dark, "🌙" light
const char* language_label();                    // "EN" English, "ID" Indonesian
// Flips the language flag and the settings that keep it.
void toggle_language();

struct TopMenu {
    const char* icon;
    const char* label_id;
    const char* label_en;
};
// File, Edit, View, Help; titles "icon label".
std::span<const TopMenu> top_menus();
std::string top_menu_title(const TopMenu& m);

// ---------------------------------------------------------------- status bar

using StatusRgb = std::array<std::uint8_t, 3>;
inline constexpr StatusRgb k_status_amber{214, 137, 16}, k_status_red{200, 60, 50}, k_status_green{40, 170, 90};

struct UnitLabel {
    const char* label;
    double factor;  // from kN or m
};
std::span<const UnitLabel> force_unit_labels();   // kN, N, kgf, tf
std::span<const UnitLabel> length_unit_labels();  // m, cm, mm
// Both process-wide bytes written when either choice differs from them.
void choose_display_units(std::uint8_t force, std::uint8_t length);

struct StatusBar {
    StatusRgb validation_colour{};
    std::string validation;
    std::string analysis;
    bool design_present = false;
    StatusRgb design_colour{};
    std::string design;  // label without results, button text with them
    std::optional<std::string> thin_slabs, old_forces, coordinates, active_case, selected;
    std::string force_unit, length_unit;
    std::string status_text;
    std::string hint;
};
StatusBar status_bar_model(const Document& doc, const Results& results, const Workspace& ws, const Session& session);
// The failing elements as the automatic fix counts them (`failing_element_count`).
std::size_t failing_designs(const DesignResults& d);
// Slabs whose thickness ratio exceeds 1.
std::size_t thin_slabs(const DesignResults& d);
// The design state's click: REVIEW, results view, the Select tool and the failing-members window.
void click_design_state(App& app);
const char* force_unit_hover();
const char* length_unit_hover();

}  // namespace tavik
