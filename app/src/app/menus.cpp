// Menu rows, tips, recent files, the Edit menu's operations, and the top and status bar texts.
#include "app/menus.hpp"

#include "app/long_work.hpp"
#include "app/window_table.hpp"
#include "checks/verdict.hpp"

#include "app/ctxmenu.hpp"
#include "app/detailing_export.hpp"
#include "app/draw_tools.hpp"
#include "app/drawing_cache.hpp"
#include "app/left_panel.hpp"
#include "app/review_panel.hpp"
#include "app/ribbons.hpp"
#include "app/viewport.hpp"
#include "app/workflow.hpp"
#include "base/app_version.hpp"
#include "base/format.hpp"
#include "checks/modelcheck.hpp"
#include "project/area_edits.hpp"
#include "project/divide.hpp"
#include "project/edits.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>
#include <utility>

namespace tavik {

// The menu commands that carry the operations out with their checkpoint and notification.
static void auto_frame_mesh(App& app);

// ================================================================ tips and entry texts

namespace {

// clang-format off
const MenuTip k_menu_tips[] = {
    {"Baru", "New",
     "Proyek kosong. Perubahan yang belum disimpan dapat dibatalkan dengan Ctrl+Z.",
     "Empty project; undo with Ctrl+Z."},
    {"Periksa model", "Check model",
     "Memeriksa joint lepas, elemen ganda, panjang nol, tumpuan kurang (mekanisme), beban belum diberikan, dan penampang tak terpakai sebelum analisa.",
     "Checks free joints, duplicates, zero-length members, unstable supports and missing loads."},
    {"Laporan Word", "Word report",
     "Laporan perhitungan lengkap (.docx) berformat SNI: data, beban, kombinasi, gempa, hasil, desain, daftar periksa.",
     "Full calculation report (.docx)."},
    {"Laporan PDF", "PDF report",
     "Laporan perhitungan lengkap (PDF) dengan pilihan bab dan satuan SI/MKS.",
     "Full calculation report (PDF)."},
    {"Ekspor set gambar kerja", "Export scaled drawing set",
     "Denah, potongan, tabel balok/kolom/pelat/pondasi berskala dalam satu berkas DXF (R12), dapat dibuka di AutoCAD.",
     "Scaled drawing set in one DXF."},
    {"Ekspor IFC4", "Export IFC4",
     "Geometri struktur untuk BIM (IFC4).",
     "Structure geometry for BIM."},
    {"Impor IFC", "Import IFC",
     "Hanya geometri: penampang dan beban perlu diperiksa ulang.",
     "Geometry only; check sections and loads."},
    {"Impor ETABS", "Import ETABS",
     "Geometri, penampang, dan beban dasar dari .e2k/.s2k; periksa hasil impor.",
     "Geometry, sections and basic loads."},
    {"Salin elemen lantai", "Copy floor",
     "Menyalin balok, kolom, dan pelat suatu lantai ke lantai lain, atau menambah lantai baru di atas.",
     "Copy a floor to other floors."},
    {"Dinding geser di bawah balok", "Shear wall under",
     "Membuat panel dinding shell di bawah balok terpilih sampai lantai di bawahnya (SNI 2847 §18.10).",
     "Creates shell wall panels below selected beams."},
    {"Jadikan pelat", "Make selected",
     "Pelat dimodelkan sebagai elemen shell; momen diambil dari analisa dan didesain dengan Wood–Armer.",
     "Slabs as shell elements, Wood–Armer design."},
    {"Grid & elevasi", "Grid & storey",
     "Ubah jarak grid dan tinggi lantai; joint ikut berpindah.",
     "Change grid spacing and storey heights."},
    {"Beban gempa", "Seismic load",
     "Gempa statik ekuivalen dan respons spektrum SNI 1726:2019 dengan eksentrisitas tak terduga dan P-Δ.",
     "ELF and response spectrum per SNI 1726:2019."},
    {"Beban angin", "Auto wind",
     "Beban angin SNI 1727:2020 pada permukaan lantai.",
     "Wind per SNI 1727:2020."},
    {"Kombinasi SNI 1727", "SNI 1727 comb",
     "Membuat kombinasi beban terfaktor (1,4D; 1,2D+1,6L; 1,2D+E+L; 0,9D±E, …).",
     "Generates factored load combinations."},
    {"Jalankan desain beton", "Run concrete design",
     "Desain balok, kolom, pelat, pondasi, dan dinding geser menurut SNI 2847:2019 dari analisa terakhir.",
     "Concrete design per SNI 2847:2019."},
    {"Jalankan desain baja", "Run steel design",
     "Pemeriksaan profil baja menurut SNI 1729:2020 (LRFD).",
     "Steel checks per SNI 1729:2020."},
    {"Preferensi desain", "Design preferences",
     "Mutu tulangan, selimut, diameter, daktilitas SRPMK/M/B, kekakuan retak, dan pengaturan baja.",
     "Design parameters."},
    {"Daftar elemen gagal", "Failing members",
     "Elemen dengan rasio desain > 1,00; klik untuk memilih di model.",
     "Members with ratio > 1.00."},
    {"Detailing", "Concrete detailing",
     "Penampang berpenulangan semua elemen beton.",
     "Reinforced sections of all concrete members."},
};
// clang-format on
static_assert(std::size(k_menu_tips) == 20);

// The match is on bytes and case-sensitive, and it starts at the first character, so the label
// must come without its icon. Trailing text such as "..." or "(Ctrl+N)" does not matter: "Baru
// (Ctrl+N)" begins with "Baru". An empty prefix would match any label.
bool begins_with(std::string_view label, const char* prefix) {
    const std::string_view p(prefix);
    return label.size() >= p.size() && label.compare(0, p.size(), p) == 0;
}

}  // namespace

// The span views the static table, so it stays valid for the whole run and the caller owns
// nothing.
std::span<const MenuTip> menu_tips() { return k_menu_tips; }

// Scans the table in order and returns the first hit, so if one prefix ever begins another, the
// longer one must stand earlier. Both languages' prefixes are tried whatever the screen language
// is, while the returned text follows the language in use. For example, "Laporan Word (.docx)..."
// and "Word report (.docx)..." both find the Word report row.
std::optional<const char*> menu_tip(std::string_view label) {
    for (const MenuTip& t : k_menu_tips)
        if (begins_with(label, t.prefix_id) || begins_with(label, t.prefix_en)) return tr(t.tip_id, t.tip_en);
    // A label that matches no prefix is an ordinary case, not an error: most of the View menu's
    // entries, for instance, have no row in the table.
    return std::nullopt;
}

// Two spaces part icon and label. Both pointers must be non-null, because a std::string is built
// from the first and the second is appended as a C string.
std::string menu_item_text(const char* icon, const char* label) { return std::string(icon) + "  " + label; }

// The tick goes after the label, so the icon and label keep the same text in both states and only
// the end of the string changes.
std::string menu_item_plain_text(bool checked, const char* icon, const char* label) {
    std::string t = menu_item_text(icon, label);
    if (checked) t += "   ✔";
    return t;
}

// ================================================================ the menus

namespace {

void open_project_file(App& a) { open_project_dialog(a.doc); }
// Nothing is imported in this function: pick_file receives the file kind, the accepted extensions
// and the document's dialog queue, and the command returns without touching the project.
void import_ifc(App& a) { pick_file(FileKind::Ifc, {"ifc"}, a.doc.dialog_queue); }
void import_etabs(App& a) { pick_file(FileKind::TextModel, {"e2k", "s2k"}, a.doc.dialog_queue); }

// The check runs on the project as it is now and its findings go straight into the message. The
// stored validation, which the status bar reads, is not written here, so this command alone does
// not turn that state green or red.
void check_model_message(App& a) {
    show_message(a.session, tr("Periksa model", "Model check"),
                 format_model_issues(check_model(a.doc.project, screen_lang()), screen_lang()));
}

// The drawing set, the member detailing and the IFC model written afresh through the save dialog.
void drawing_set_dxf(App& a) { export_drawings_dxf(a); }
void detailing_dxf(App& a) { export_detailing(a); }
void ifc_export(App& a) { serve_ifc_export(a.doc, a.results, a.session); }

// Only marks the views; no camera is computed here. All views in the list are marked, whatever the
// pane count, so a view that a later layout brings up is marked too.
void fit_all(App& a) {
    for (View& v : a.ws.views) v.fit_pending = true;
}
// The pane count is a template argument because a menu action receives nothing but the App. Each
// instantiation, such as layout_panes<3>, is therefore a separate plain function that the View
// table can name. All views are marked for fitting afterwards, since the panes change shape with
// the layout.
template <std::uint32_t N>
void layout_panes(App& a) {
    a.ws.pane_count = N;
    fit_all(a);
}

void open_log_folder(App& a) {
    (void)a;
    const std::filesystem::path dir = data_dir();
    // The error_code overload reports a failure in ec instead of throwing, so control still
    // reaches the shell call. A folder that already exists is not an error for create_directories.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);  // a failure is ignored: the shell is asked anyway
    open_with_shell(dir);
}

// A template for the same reason as layout_panes: the mode has to be part of the function itself.
// It only stores the mode in the window state; the model is not moved, copied or rotated here.
template <TransformMode M>
void set_transform_mode(App& a) {
    a.win.transform.transform_mode = M;
}

// Calls the overload that takes the document and session, which brings its own undo step and
// notification. The cast drops the returned slab count, as a menu action has no use for it.
void slabs_to_shell_command(App& a) { (void)slabs_to_shell(a.doc, a.results, a.ws, a.session); }
void invert_selection_command(App& a) { invert_selection(a.ws.selection, a.doc.project); }

// One shared value copied into the tables wherever a dividing line is wanted. It has neither
// action nor window, and run_menu_entry does nothing for its kind.
constexpr MenuEntry k_separator{.kind = MenuKind::Separator};

// clang-format off
const MenuEntry k_file_menu[] = {
    {.icon = "🗋", .label_id = "Baru (Ctrl+N)", .label_en = "New (Ctrl+N)", .action = start_new_project},
    {.icon = "🗁", .label_id = "Buka (Ctrl+O)", .label_en = "Open (Ctrl+O)", .action = open_project_file},
    {.icon = "💾", .label_id = "Simpan (Ctrl+S)", .label_en = "Save (Ctrl+S)", .action = save_project},
    {.icon = "💾", .label_id = "Simpan sebagai… (Ctrl+Shift+S)", .label_en = "Save as… (Ctrl+Shift+S)",
     .action = save_project_as},
    {.kind = MenuKind::Submenu, .icon = "🕘", .label_id = "Berkas terakhir", .label_en = "Recent files",
     .submenu = Submenu::RecentFiles},
    k_separator,
    {.icon = "✔", .label_id = "Periksa model...", .label_en = "Check model...", .action = check_model_message},
    {.icon = "▦", .label_id = "Ekspor Excel (.xlsx)...", .label_en = "Export Excel (.xlsx)...", .window = WindowId::Excel},
    {.icon = "📄", .label_id = "Laporan Word (.docx)...", .label_en = "Word report (.docx)...",
     .action = [](App& a) { a.win.report.report_window = ReportEntry::Word; }},
    {.icon = "📄", .label_id = "Laporan PDF...", .label_en = "PDF report...", .action = [](App& a) { a.win.report.report_window = ReportEntry::Pdf; }},
    {.icon = "🖼", .label_id = "Simpan gambar PNG", .label_en = "Save PNG image",
     .action = [](App& a) { a.session.screenshot_requested = true; }},
    k_separator,
    {.icon = "📐", .label_id = "Ekspor set gambar kerja berskala (DXF)…", .label_en = "Export scaled drawing set (DXF)…",
     .action = drawing_set_dxf},
    {.icon = "📐", .label_id = "Ekspor gambar kerja (DXF)", .label_en = "Export structural drawings (DXF)",
     .window = WindowId::Dxf},
    {.icon = "📐", .label_id = "Ekspor detailing elemen (DXF)", .label_en = "Export element detailing (DXF)",
     .action = detailing_dxf},
    {.icon = "▦", .label_id = "Ekspor IFC4 (BIM)...", .label_en = "Export IFC4 (BIM)...", .action = ifc_export},
    {.icon = "▦", .label_id = "Impor IFC...", .label_en = "Import IFC...", .action = import_ifc},
    {.icon = "⇩", .label_id = "Impor ETABS/SAP2000 (.e2k/.s2k)...", .label_en = "Import ETABS/SAP2000 (.e2k/.s2k)...",
     .action = import_etabs},
    k_separator,
    {.icon = "⚙", .label_id = "Pengaturan", .label_en = "Settings", .window = WindowId::Settings},
};

// An entry names either an action to run or a window to open. The lambdas adapt operations that
// want separate parts of the App to the single App& an action receives. An entry with an action is
// refused whenever job_refusal gives a reason, even one that only changes the selection, such as
// "Select all".
const MenuEntry k_edit_menu[] = {
    {.icon = "▥", .label_id = "Dinding geser di bawah balok terpilih…", .label_en = "Shear wall under selected beams…",
     .action = [](App& a) { create_walls_under_beams(a.doc, a.results, a.ws, a.session); }},
    {.icon = "▦", .label_id = "Jadikan pelat terpilih/semua: elemen hingga (shell)",
     .label_en = "Make selected/all slabs finite-element (shell)", .action = slabs_to_shell_command},
    k_separator,
    {.icon = "↖", .label_id = "Pilih semua", .label_en = "Select all", .action = [](App& a) { select_all(a.doc.project, a.ws.selection); }},
    {.icon = "↖", .label_id = "Balik pilihan", .label_en = "Invert selection", .action = invert_selection_command},
    {.icon = "↖", .label_id = "Hapus pilihan", .label_en = "Clear selection", .action = [](App& a) { clear_selection(a.ws); }},
    k_separator,
    {.icon = "⇹", .label_id = "Pindah (Move)...", .label_en = "Move...", .action = set_transform_mode<TransformMode::Move>},
    {.icon = "🗐", .label_id = "Salin / Replikasi...", .label_en = "Copy / Replicate...", .action = set_transform_mode<TransformMode::Copy>},
    {.icon = "⟳", .label_id = "Rotasi...", .label_en = "Rotate...", .action = set_transform_mode<TransformMode::Rotate>},
    {.icon = "⇹", .label_id = "Cermin (Mirror)...", .label_en = "Mirror...", .action = set_transform_mode<TransformMode::Mirror>},
    {.icon = "✂", .label_id = "Bagi elemen...", .label_en = "Divide elements...", .window = WindowId::Divide},
    {.icon = "🗐", .label_id = "Salin elemen lantai...", .label_en = "Copy floor elements...", .window = WindowId::CopyFloor},
    k_separator,
    {.icon = "✂", .label_id = "Auto frame mesh", .label_en = "Auto frame mesh", .action = auto_frame_mesh},
    {.icon = "▦", .label_id = "Auto area mesh", .label_en = "Auto area mesh", .action = [](App& a) { auto_area_mesh(a.doc, a.results, a.ws, a.session); }},
    k_separator,
    {.icon = "⇔", .label_id = "Offset ujung otomatis...", .label_en = "Auto end offsets...", .window = WindowId::EndOffsets},
    {.icon = "↖", .label_id = "Seleksi gabungan kriteria...", .label_en = "Select by combined criteria...",
     .window = WindowId::Criteria},
    {.icon = "◌", .label_id = "Sembunyikan terpilih", .label_en = "Hide selected", .action = [](App& a) { hide_selected(a.doc, a.ws); }},
    {.icon = "◉", .label_id = "Tampilkan hanya terpilih", .label_en = "Show only selected", .action = [](App& a) { show_only_selected(a.doc, a.ws); }},
    {.icon = "◎", .label_id = "Tampilkan semua", .label_en = "Show all", .action = [](App& a) { show_all(a.doc); }},
    k_separator,
    {.icon = "↳", .label_id = "Gabung joint/elemen duplikat", .label_en = "Merge duplicate joints/elements",
     .action = [](App& a) { merge_duplicates(a.doc, a.results, a.ws, a.session); }},
    {.icon = "🗑", .label_id = "Hapus joint lepas", .label_en = "Remove free joints", .action = [](App& a) { remove_free_joints_command(a.doc, a.results, a.ws, a.session); }},
    {.icon = "🗑", .label_id = "Hapus", .label_en = "Delete", .action = [](App& a) { delete_selection(a.doc, a.results, a.ws); }},
};

// The Plain rows carry a flag accessor instead of an action. ws_field is given the member path
// from the Workspace to one bool, and that same accessor serves both the tick in
// menu_entry_checked and the toggling in run_menu_entry, so the two cannot point at different
// settings.
const MenuEntry k_view_menu[] = {
    {.icon = "▢", .label_id = "1 jendela", .label_en = "1 window", .action = layout_panes<1>},
    {.icon = "◫", .label_id = "2 jendela (kiri/kanan)", .label_en = "2 windows (left/right)", .action = layout_panes<2>},
    {.icon = "⊟", .label_id = "3 jendela (kanan ½, kiri ¼ atas-bawah)", .label_en = "3 windows (right ½, left ¼ top/bottom)",
     .action = layout_panes<3>},
    {.icon = "⊞", .label_id = "4 jendela (masing-masing ¼)", .label_en = "4 windows (¼ each)", .action = layout_panes<4>},
    k_separator,
    {.kind = MenuKind::Plain, .icon = "▣", .label_id = "Frame extrude (profil proporsional)", .label_en = "Extruded frames",
     .flag = ws_field<&Workspace::display, &DisplayFlags::solid_view>},
    {.kind = MenuKind::Plain, .icon = "🏷", .label_id = "Label penampang (semua tampilan)", .label_en = "Section labels",
     .flag = ws_field<&Workspace::display, &DisplayFlags::section_labels>},
    {.kind = MenuKind::Plain, .icon = "🏷", .label_id = "Label nomor joint", .label_en = "Joint labels",
     .flag = ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
    {.kind = MenuKind::Plain, .icon = "🏷", .label_id = "Label nomor elemen", .label_en = "Element labels",
     .flag = ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
    {.kind = MenuKind::Plain, .icon = "📐", .label_id = "Sumbu lokal elemen", .label_en = "Element local axes",
     .flag = ws_field<&Workspace::display, &DisplayFlags::local_axes>},
    {.icon = "Tт", .label_id = "Ukuran teks & simbol", .label_en = "Text & symbol size", .window = WindowId::TextSize},
    k_separator,
    {.kind = MenuKind::Plain, .icon = "#", .label_id = "Tampilkan grid struktur", .label_en = "Show structural grid",
     .flag = ws_field<&Workspace::display, &DisplayFlags::show_grid>},
    {.kind = MenuKind::Plain, .icon = "↔", .label_id = "Dimensi grid", .label_en = "Grid dimensions",
     .flag = ws_field<&Workspace::display, &DisplayFlags::grid_dimensions>},
    {.icon = "#", .label_id = "Grid struktur & level lantai", .label_en = "Structural grid & floor levels",
     .window = WindowId::Grid},
    {.icon = "⟋", .label_id = "Grid miring / radial…", .label_en = "Skewed / radial grid…", .window = WindowId::AuxGrid},
    k_separator,
    {.kind = MenuKind::Submenu, .icon = "🎨", .label_id = "Warna elemen", .label_en = "Member colours",
     .submenu = Submenu::MemberColours},
    k_separator,
    {.icon = "⛶", .label_id = "Zoom semua jendela", .label_en = "Fit all windows", .action = fit_all},
    {.icon = "↺", .label_id = "Atur ulang tata letak", .label_en = "Reset layout",
     .action = [](App& a) { a.session.reset_layout = true; }},
};

// Opening the log folder is an action, so it falls under the same job refusal as the editing
// commands. The About entry has only a window, and its refusal depends on window_edits_project.
const MenuEntry k_help_menu[] = {
    {.icon = "🗁", .label_id = "Folder catatan galat (untuk dukungan teknis)",
     .label_en = "Error-log folder (for technical support)", .action = open_log_folder},
    {.icon = "?", .label_id = "Tentang Tavik", .label_en = "About Tavik", .window = WindowId::About},
};

// The rows hold a colour mode with its two labels rather than menu entries, so run_menu_entry does
// not handle them; whoever draws the submenu has to apply the chosen mode.
const ColourEntry k_colour_menu[] = {
    {ColorMode::Default, "Default (frame/truss)", "Default (frame/truss)"},
    {ColorMode::MaterialType, "Material dasar (beton/baja/kayu)", "Material type"},
    {ColorMode::MaterialGrade, "Mutu bahan (grade)", "Material grade"},
    {ColorMode::Section, "Penampang", "Section"},
    {ColorMode::Size, "Ukuran (dimensi)", "Size"},
    {ColorMode::EndFixity, "Kondisi ujung (jepit/sendi)", "End fixity"},
    {ColorMode::Role, "Peran (kolom/balok/bresing)", "Role"},
    {ColorMode::DesignStatus, "Status desain (lulus/gagal)", "Design status"},
    {ColorMode::DesignRatio, "Rasio desain (utilisasi)", "Design ratio"},
};

// Stands outside the View table and is reached through show_legend_entry. It is still a Plain
// entry, so it is ticked and toggled by the same functions; its accessor path has one step,
// because the flag lies directly in the Workspace.
const MenuEntry k_show_legend{.kind = MenuKind::Plain, .icon = "▤", .label_id = "Tampilkan legenda",
                              .label_en = "Show legend", .flag = ws_field<&Workspace::show_legend>};
// clang-format on

}  // namespace

// These accessors return views of static arrays, so the spans stay valid and may be kept between
// drawings. Labels are stored in both languages and chosen later, which is why the tables need no
// rebuilding when the language changes.
std::span<const MenuEntry> file_menu_entries() { return k_file_menu; }
std::span<const MenuEntry> edit_menu_entries() { return k_edit_menu; }
std::span<const MenuEntry> view_menu_entries() { return k_view_menu; }
// Built on each call, so the translated lines follow the language in use at that moment. The first
// two lines, version and window title, do not go through tr.
std::vector<std::string> about_lines() {
    return {std::string("Tavik ") + k_version, k_window_title,
            tr("Analisa dan desain struktur gedung, menara dan tangki menurut SNI 1726, 1727, 2847, 1729, "
               "7860, 7971, 7973, 8460 dan API 650.",
               "Structural analysis and design of buildings, towers and tanks to SNI 1726, 1727, 2847, 1729, "
               "7860, 7971, 7973, 8460 and API 650."),
            tr("Lisensi: GPL-3.0-or-later. Hasil program harus diperiksa dan disahkan oleh insinyur yang "
               "bertanggung jawab.",
               "Licence: GPL-3.0-or-later. The program's results must be checked and signed by the "
               "responsible engineer.")};
}

std::span<const MenuEntry> help_menu_entries() { return k_help_menu; }
std::span<const ColourEntry> colour_menu_entries() { return k_colour_menu; }
const MenuEntry& show_legend_entry() { return k_show_legend; }

// The language is chosen at the time of the call, so a label must be asked for again after
// toggle_language rather than cached.
const char* menu_entry_label(const MenuEntry& e) { return tr(e.label_id, e.label_en); }

// The single disabled case is the recent files submenu with an empty list. A running job does not
// grey an entry out through this function; that is the business of menu_entry_refusal.
bool menu_entry_enabled(const Document& doc, const MenuEntry& e) {
    return !(e.kind == MenuKind::Submenu && e.submenu == Submenu::RecentFiles && doc.recent_files.empty());
}

// The flag accessor takes a mutable Workspace because run_menu_entry writes through it; here its
// result is only read, which is what makes the const_cast acceptable. Entries of another kind, or
// without an accessor, count as unticked.
bool menu_entry_checked(const Workspace& ws, const MenuEntry& e) {
    return e.kind == MenuKind::Plain && e.flag && e.flag(const_cast<Workspace&>(ws));  // read only
}

// Gives the reason why an entry may not run now, or nullopt when it may. Display toggles, submenus
// and separators are exempt, and so are windows that do not edit the project, so these stay usable
// while a job holds the model.
std::optional<std::string> menu_entry_refusal(const App& app, const MenuEntry& e) {
    // Read the condition as: leave unless the entry is an Item that has an action or opens an
    // editing window. The window is dereferenced only after the test that it is set, so the order
    // of the && operands matters.
    if (e.kind != MenuKind::Item || (!e.action && !(e.window && window_edits_project(*e.window)))) return std::nullopt;
    // An empty result from job_refusal means there is no objection, and run_menu_entry then goes
    // on.
    return job_refusal(app.session);
}

// The central way to carry out an entry from the tables.
void run_menu_entry(App& app, const MenuEntry& e) {
    // The refusal is tested here as well, so a caller that did not ask beforehand cannot start an
    // edit during a job. The reason is not shown from here; a caller that wants to display it
    // takes it from menu_entry_refusal.
    if (menu_entry_refusal(app, e)) return;
    switch (e.kind) {
        case MenuKind::Item:
            // Window and action are independent tests, not alternatives. An entry that set both
            // would get its window opened first and its action run second.
            if (e.window) open_window(app.win, app.session, *e.window);
            if (e.action) e.action(app);
            break;
        case MenuKind::Plain:
            // The accessor returns a reference into the live Workspace, so the assignment flips
            // the setting itself. No undo step is made, as this is display state and not part of
            // the model.
            if (e.flag) e.flag(app.ws) = !e.flag(app.ws);
            break;
        case MenuKind::Submenu:
        case MenuKind::Separator:
            break;
    }
}

// ================================================================ recent files

std::string recent_entry_text(std::size_t n, const std::string& path) {
    // A path ending in a separator has no filename part, and the full path is shown instead of a
    // blank. With n = 2, "/work/tower.dat" becomes "2  tower.dat", while "/work/" stays "2
    // /work/".
    const std::filesystem::path p(path);
    const std::string name = p.has_filename() ? text_lossy(p.filename().string()) : path;
    return std::to_string(n) + "  " + name;
}

// The order matters if path refers to an element of recent_files itself: the message is built
// first and the erase comes last, because the reference may be invalid afterwards. Do not use path
// after the erase, here or in a caller that passed the list's own string.
void forget_unreadable_recent(Document& doc, Session& session, const std::string& path, const std::string& reason) {
    notify(session, std::string(tr("Tidak dapat membuka", "Cannot open")) + ": " + path + ": " + reason);
    // Removes the first equal entry by exact text, so two spellings of one file count as
    // different. A path that is not in the list still gets its message and changes nothing.
    if (const auto it = std::find(doc.recent_files.begin(), doc.recent_files.end(), path); it != doc.recent_files.end())
        doc.recent_files.erase(it);
}

void open_recent_file(Document& doc, Session& session, const std::string& path) {
    // a file gone since is told at once; the reading itself is the worker's
    if (const auto why = unreadable_reason(path)) {  // a pipe or device in its place is not waited on
        // The return below keeps a path that cannot be read out of both the last-file setting and
        // the queue of files to open.
        forget_unreadable_recent(doc, session, path, *why);
        return;
    }
    // Reached only after the path has passed the readability test. The current project is still in
    // place at this point; the path is merely remembered and queued.
    set_last_file_path(path);
    // The request is tagged with its origin, so the code that takes it from the queue can tell an
    // opening from the recent list from other openings.
    doc.opens.push_back({std::filesystem::path(path), OpenFrom::Recent});
}

// Emptying the list also disables the submenu, through menu_entry_enabled.
void clear_recent_files(Document& doc) { doc.recent_files.clear(); }

// ================================================================ Edit menu operations

std::uint32_t slabs_to_shell(Document& doc, Results& results, Workspace& ws, Session& session) {
    // The undo step must come before the change, otherwise it would hold the converted slabs and
    // undo would restore nothing. It is made even if no slab turns out to need converting.
    push_undo(doc, results, ws);
    // This is not recursion: two arguments select the overload that works on the bare project and
    // returns the number of slabs it set.
    const std::uint32_t n = slabs_to_shell(doc.project, ws.selection.areas);
    // The slabs now enter the analysis as finite elements, so results computed with the former
    // model no longer describe it.
    drop_results(doc, results, ws);
    notify(session,
           std::to_string(n) + " " + tr("pelat dianalisa sebagai elemen hingga", "slabs set to finite elements"));
    // The count goes back to callers that need it, in addition to the message; the menu command
    // ignores it.
    return n;
}

// Replaces each of the three sets by its complement within the project. Visibility is not
// consulted, so hidden elements become selected as well, and an empty selection turns into a full
// one.
void invert_selection(Selection& s, const Project& p) {
    // With n = 5 and {1, 3} selected, the result is {0, 2, 4}. Only indices below n are produced,
    // so a stale index beyond the project's end disappears in the process.
    const auto invert = [](std::set<std::size_t>& set, std::size_t n) {
        std::set<std::size_t> out;
        // The indices come in ascending order, so the end of the set is the right insertion hint
        // each time and an insertion costs amortised constant time instead of a search.
        for (std::size_t k = 0; k < n; ++k)
            if (!set.count(k)) out.insert(out.end(), k);
        set = std::move(out);
    };
    invert(s.joints, p.joints.size());
    invert(s.frames, p.frames.size());
    invert(s.areas, p.areas.size());
}

// Has internal linkage from the static declaration near the top, which is needed there because the
// Edit table names the function before this definition. The undo step precedes the split, and the
// message appears even when no frames cross, then with a count of 0.
void auto_frame_mesh(App& app) {
    push_undo(app.doc, app.results, app.ws);
    const std::size_t n = split_frames_at_crossings(app.doc.project);
    notify(app.session, std::to_string(n) + " " + tr("segmen baru", "new segments"));
}

void auto_area_mesh(Document& doc, Results& results, Workspace& ws, Session& session) {
    push_undo(doc, results, ws);
    // The result carries two things for the message: how many panels were split, and the indices
    // of those left whole because an opening lies across the cut.
    const PanelSplit r = split_panels_along_frames(doc.project);
    std::string text = std::to_string(r.splits) + " " + tr("panel dipecah", "panels split");
    // The second half of the message appears only if some panel was left whole. With 3 splits and
    // indices 4 and 9 left over, the English text reads "3 panels split; left unsplit, an opening
    // crosses the cut: A5 A10".
    if (!r.straddled.empty()) {
        text += std::string("; ") +
                tr("tidak dipecah karena bukaan melintasi garis potong", "left unsplit, an opening crosses the cut") +
                ":";
        // Stored indices count from 0 while the shown panel numbers count from 1, hence the + 1.
        for (const std::size_t a : r.straddled) text += " A" + std::to_string(a + 1);
    }
    notify(session, std::move(text));
}

void merge_duplicates(Document& doc, Results& results, Workspace& ws, Session& session) {
    // Taken before both the merge and the clearing of the selection, so push_undo receives the
    // workspace with the selection that matched the old indices.
    push_undo(doc, results, ws);
    const MergeResult r = merge_joints(doc.project, 0.001);
    // All three sets are emptied together. A kept index could now name a different joint or
    // member, and a following command such as Delete would act on the wrong one.
    ws.selection = {};  // joint and member indices moved
    notify(session, std::to_string(r.merged) + " joint " + tr("digabung", "merged"));
}

void remove_free_joints_command(Document& doc, Results& results, Workspace& ws, Session& session) {
    // As in merge_duplicates, the step is recorded while project and selection still agree;
    // removing joints shifts the indices of those behind them.
    push_undo(doc, results, ws);
    const std::size_t n = purge_free_joints(doc.project);
    ws.selection = {};  // joint indices moved
    notify(session, std::to_string(n) + " joint " + tr("dihapus", "removed"));
}

// ================================================================ top bar

std::string product_tagline() { return std::string("STRUCTURAL ANALYSIS & DESIGN · v") + k_version; }

// An empty path stands for a project without a file. Otherwise the whole path is shown, not just
// the file name; recent_entry_text is the one that shortens.
std::string project_name_text(const Document& doc) {
    return doc.file_path.empty() ? std::string(tr("(belum disimpan)", "(unsaved)")) : doc.file_path;
}

// The icon shows the theme a switch would lead to, a sun while the dark theme is on, whereas
// language_label shows the language now in use.
const char* theme_icon(const Session& session) { return session.dark_theme ? "☀" : "🌙"; }
const char* language_label() { return english() ? "EN" : "ID"; }
// Flips a program-wide setting rather than one in the session. Texts fetched through tr afterwards
// follow it, but strings already built keep their old language.
void toggle_language() { set_english(!english()); }

namespace {
const TopMenu k_top_menus[] = {
    {"🗋", "File", "File"}, {"⇹", "Edit", "Edit"}, {"▣", "Tampilan", "View"}, {"?", "Bantuan", "Help"}};
}

std::span<const TopMenu> top_menus() { return k_top_menus; }
std::string top_menu_title(const TopMenu& m) { return std::string(m.icon) + " " + tr(m.label_id, m.label_en); }

// ================================================================ status bar

namespace {
// The factors are units per kN, the model's force unit, so a value is multiplied for display: 250
// kN gives 250 / 9.80665, about 25.49 tf. The position in the table is the meaning of the
// force_unit index, so reordering rows would change what a chosen index stands for.
const UnitLabel k_force_units[] = {{"kN", 1.0}, {"N", 1000.0}, {"kgf", 1000.0 / 9.80665}, {"tf", 1.0 / 9.80665}};
// Units per metre, used the same way: 3.5 m is 350 cm or 3500 mm. Here too the row order defines
// the length_unit index.
const UnitLabel k_length_units[] = {{"m", 1.0}, {"cm", 100.0}, {"mm", 1000.0}};
}  // namespace

std::span<const UnitLabel> force_unit_labels() { return k_force_units; }
std::span<const UnitLabel> length_unit_labels() { return k_length_units; }

// Sets two program-wide display indices; no model value is converted, since lengths and forces are
// scaled only when shown. The arguments are positions in the two unit tables, and status_bar_model
// reduces the indices modulo the table length when it reads them.
void choose_display_units(std::uint8_t force, std::uint8_t length) {
    if (force == force_unit && length == length_unit) return;
    force_unit = force;
    length_unit = length;
}

std::size_t failing_designs(const DesignResults& d) { return failing_element_count(d); }

// The comparison is strict, so a slab with a thickness ratio of exactly 1.0 is not counted. The
// cast turns the signed count from count_if into the size type.
std::size_t thin_slabs(const DesignResults& d) {
    return std::size_t(
        std::count_if(d.slabs.begin(), d.slabs.end(), [](const SlabDesign& s) { return s.ratio_t > 1.0; }));
}

// Builds the whole bar afresh from the current state and changes nothing. Parts whose condition
// does not hold, such as the coordinates without a pointer position or the active case outside the
// Loads tab, keep the defaults of StatusBar. The active case index is checked against the case
// list before use, so an outdated index gives no text.
StatusBar status_bar_model(const Document& doc, const Results& res, const Workspace& ws, const Session& session) {
    StatusBar b;
    // 1. validation
    if (!validation_is_current(doc, res)) {
        // Staleness is decided first, before any stored finding is looked at. The next branch
        // dereferences res.validation and so relies on validation_is_current being true only when
        // a validation exists.
        b.validation_colour = k_status_amber;
        b.validation = tr("Perlu validasi", "Needs validation");
    } else if (const std::size_t n = count_issues(res.validation->issues).errors; n > 0) {
        // Only the error count decides between red and green; other issues in the list do not turn
        // the state red. Three errors give "Validation: 3 errors".
        b.validation_colour = k_status_red;
        b.validation =
            std::string(tr("Validasi", "Validation")) + ": " + std::to_string(n) + " " + tr("kesalahan", "errors");
    } else {
        b.validation_colour = k_status_green;
        b.validation = tr("Validasi lulus", "Validated");
    }
    // 2. analysis, 3. design
    b.analysis =
        res.analysis ? tr("Analisa: berlaku", "Analysis: valid") : tr("Analisa: tidak berlaku", "Analysis: not valid");
    // Kept as a separate flag, because without a design the colour below is not set and the text
    // alone would not tell a drawing routine that there is no verdict.
    b.design_present = res.design.has_value();
    if (!res.design) {
        b.design = tr("Desain: tidak berlaku", "Design: not valid");
    } else {
        // every failing check of the design run's list, members and global checks alike
        const std::vector<FailingRecord>& failing = res.design->failing;
        // Colour and text both depend on the same list being empty, so they cannot disagree. When
        // it is not empty, the text names the kinds of failure rather than a bare number.
        b.design_colour = failing.empty() ? k_status_green : k_status_red;
        b.design = failing.empty() ? std::string(tr("Desain: semua lulus", "Design: all pass"))
                                   : std::string(tr("Desain belum lulus", "Design fails")) + ": " +
                                         failing_kinds_text(failing, english());
    }
    // 4., 5. warnings that belong to design results
    if (res.design) {
        // Counted from the slab designs themselves, independently of the failing list above. A
        // count of zero leaves the field as it was, so no "0 slabs" warning appears.
        if (const std::size_t t = thin_slabs(*res.design); t > 0)
            b.thin_slabs = "⚠ " + std::to_string(t) + " " + tr("pelat t < t min", "slabs t < t min");
        if (res.redesign_previous_forces)
            b.old_forces = tr("⚠ Desain ulang memakai gaya analisa sebelumnya — F5 untuk analisa ulang",
                              "⚠ Redesign uses previous forces — F5 to re-analyse");
    }
    // 6. pointer coordinates in the screen length unit
    const UnitLabel& lu = k_length_units[length_unit % 3];
    // The pointer position is in the model's metres and is scaled by the chosen unit: x = 3.5 with
    // cm selected is formatted as 350. The unit label is written once, after Z, and applies to all
    // three numbers.
    if (const auto& q = ws.pointer_position)
        b.coordinates = "X " + format_number(q->x * lu.factor) + "  Y " + format_number(q->y * lu.factor) + "  Z " +
                        format_number(q->z * lu.factor) + " " + lu.label;
    // 7. active load case on LOADS
    if (ws.workflow_tab == WorkflowTab::Loads && ws.load_display.active_case < doc.project.cases.size())
        b.active_case = std::string(tr("Kasus beban aktif", "Active load case")) + ": " +
                        doc.project.cases[ws.load_display.active_case].name;
    // 8. selection
    const Selection& s = ws.selection;
    // One nonempty set is enough to show the text, and then all three counts appear, zeros
    // included: two joints and one frame give "Selected: 2J 1E 0A".
    if (!s.joints.empty() || !s.frames.empty() || !s.areas.empty())
        b.selected = std::string(tr("Dipilih", "Selected")) + ": " + std::to_string(s.joints.size()) + "J " +
                     std::to_string(s.frames.size()) + "E " + std::to_string(s.areas.size()) + "A";
    // 9., 10. units, 11. status text, 12. hint
    b.force_unit = k_force_units[force_unit % 4].label;
    // Comes from the same row as the coordinates above, so the unit shown beside them cannot
    // differ from the one they were scaled with.
    b.length_unit = lu.label;
    b.status_text = session.status_text;
    b.hint = tr("Orbit: seret kiri · Geser: seret kanan · Zoom: roda · Klik ganda/F: seluruh model",
                "Orbit: left drag · Pan: right drag · Zoom: wheel · Double-click/F: fit");
    return b;
}

// Leads from the design state in the status bar to the list of failing elements: the pending click
// tool is dropped, the Review tab chosen, and the normal selection tool restored so that elements
// can be picked.
void click_design_state(App& app) {
    app.ws.click_tool.reset();
    app.ws.workflow_tab = WorkflowTab::Review;
    // Without an analysis there are no results to display, so the current view mode is left alone.
    if (app.results.analysis) app.ws.view_mode = ViewMode::Results;
    switch_tool(app.doc, app.results, app.ws, app.session,
                Tool::Select);  // a pending polygon of three or more points is committed first
    // The list is opened whatever the design state is, so a click also works when nothing fails or
    // no design has been run.
    app.win.failing.open = true;
}

// The text concerns the screen only: choosing another unit leaves the stored kN and m values, and
// thus the analysis, as they are.
const char* force_unit_hover() {
    return tr(
        "Satuan gaya di layar (isian, tabel, hasil). Model dan analisa tetap kN–m; laporan mengikuti pilihan SI/MKS "
        "di dialog laporan.",
        "Screen force unit. The model stays in kN–m.");
}
const char* length_unit_hover() { return tr("Satuan panjang di layar.", "Screen length unit."); }

}  // namespace tavik
