// The menu bar's rows and tips, the recent files, the Edit menu's operations (slabs as shells,
// inverted selection, panels split along frames with their openings), and the top and status
// bar texts.
#include "app/menus.hpp"

#include "app/frame_update.hpp"
#include "app/left_panel.hpp"
#include "app/ribbons.hpp"
#include "app/workflow.hpp"
#include "base/format.hpp"
#include "checks/verdict.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/edit_fixture.hpp"
#include "project/edits.hpp"
#include "project/undo.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// An expected menu row, written out by hand in a test. An icon of "—" marks a separator, whose two
// labels are left empty because rows_of ignores them.
struct Row {
    const char* icon;
    const char* id;
    const char* en;
};

// Entries of a menu as (icon, Indonesian, English), separators as "—".
std::vector<std::string> rows_of(std::span<const MenuEntry> entries) {
    // Each entry is flattened to one "icon|id|en" string, so two menus compare with a single
    // EXPECT_EQ and a mismatch prints readable text. A separator becomes a bare "—", which leaves
    // its icon and labels out of the comparison.
    std::vector<std::string> out;
    for (const MenuEntry& e : entries)
        out.push_back(e.kind == MenuKind::Separator ? std::string("—")
                                                    : std::string(e.icon) + "|" + e.label_id + "|" + e.label_en);
    return out;
}

// Builds the same strings from the hand-written rows, so the separators and the "|" joins must
// stay in step with the overload above. The icon is turned into a std::string before the
// comparison because comparing two const char* would compare addresses, not text.
std::vector<std::string> rows_of(std::initializer_list<Row> rows) {
    std::vector<std::string> out;
    for (const Row& r : rows)
        out.push_back(std::string(r.icon) == "—" ? std::string("—") : std::string(r.icon) + "|" + r.id + "|" + r.en);
    return out;
}

}  // namespace

// ================================================================ menus

TEST(Menus, FileMenuHoldsItsSeventeenEntriesInOrder) {
    // Seventeen entries and three separators make twenty rows. Other tests index into this menu
    // with the separators counted, so a row inserted here moves the positions they use, such as 4
    // for the recent files.
    const auto expected = rows_of({
        {"🗋", "Baru (Ctrl+N)", "New (Ctrl+N)"},
        {"🗁", "Buka (Ctrl+O)", "Open (Ctrl+O)"},
        {"💾", "Simpan (Ctrl+S)", "Save (Ctrl+S)"},
        {"💾", "Simpan sebagai… (Ctrl+Shift+S)", "Save as… (Ctrl+Shift+S)"},
        {"🕘", "Berkas terakhir", "Recent files"},
        {"—", "", ""},
        {"✔", "Periksa model...", "Check model..."},
        {"▦", "Ekspor Excel (.xlsx)...", "Export Excel (.xlsx)..."},
        {"📄", "Laporan Word (.docx)...", "Word report (.docx)..."},
        {"📄", "Laporan PDF...", "PDF report..."},
        {"🖼", "Simpan gambar PNG", "Save PNG image"},
        {"—", "", ""},
        {"📐", "Ekspor set gambar kerja berskala (DXF)…", "Export scaled drawing set (DXF)…"},
        {"📐", "Ekspor gambar kerja (DXF)", "Export structural drawings (DXF)"},
        {"📐", "Ekspor detailing elemen (DXF)", "Export element detailing (DXF)"},
        {"▦", "Ekspor IFC4 (BIM)...", "Export IFC4 (BIM)..."},
        {"▦", "Impor IFC...", "Import IFC..."},
        {"⇩", "Impor ETABS/SAP2000 (.e2k/.s2k)...", "Import ETABS/SAP2000 (.e2k/.s2k)..."},
        {"—", "", ""},
        {"⚙", "Pengaturan", "Settings"},
    });
    EXPECT_EQ(rows_of(file_menu_entries()), expected);
    // The flattened strings tell a separator from the rest but no other kind, so the submenu's
    // kind needs its own check.
    EXPECT_EQ(file_menu_entries()[4].kind, MenuKind::Submenu);
}

TEST(Menus, ViewMenuHoldsItsSeventeenEntriesWithTheirFlags) {
    // Four separators bring the seventeen entries to twenty-one rows. The indices in the table of
    // flags below count them: rows 0 to 3 are the layouts, row 4 is a separator, and the first
    // display flag is at row 5.
    const auto expected = rows_of({
        {"▢", "1 jendela", "1 window"},
        {"◫", "2 jendela (kiri/kanan)", "2 windows (left/right)"},
        {"⊟", "3 jendela (kanan ½, kiri ¼ atas-bawah)", "3 windows (right ½, left ¼ top/bottom)"},
        {"⊞", "4 jendela (masing-masing ¼)", "4 windows (¼ each)"},
        {"—", "", ""},
        {"▣", "Frame extrude (profil proporsional)", "Extruded frames"},
        {"🏷", "Label penampang (semua tampilan)", "Section labels"},
        {"🏷", "Label nomor joint", "Joint labels"},
        {"🏷", "Label nomor elemen", "Element labels"},
        {"📐", "Sumbu lokal elemen", "Element local axes"},
        {"Tт", "Ukuran teks & simbol", "Text & symbol size"},
        {"—", "", ""},
        {"#", "Tampilkan grid struktur", "Show structural grid"},
        {"↔", "Dimensi grid", "Grid dimensions"},
        {"#", "Grid struktur & level lantai", "Structural grid & floor levels"},
        {"⟋", "Grid miring / radial…", "Skewed / radial grid…"},
        {"—", "", ""},
        {"🎨", "Warna elemen", "Member colours"},
        {"—", "", ""},
        {"⛶", "Zoom semua jendela", "Fit all windows"},
        {"↺", "Atur ulang tata letak", "Reset layout"},
    });
    EXPECT_EQ(rows_of(view_menu_entries()), expected);
    // the plain entries flip their display flag and nothing else
    const std::pair<std::size_t, WorkspaceFlag> plain[] = {
        {5, ws_field<&Workspace::display, &DisplayFlags::solid_view>},
        {6, ws_field<&Workspace::display, &DisplayFlags::section_labels>},
        {7, ws_field<&Workspace::display, &DisplayFlags::joint_numbers>},
        {8, ws_field<&Workspace::display, &DisplayFlags::element_numbers>},
        {9, ws_field<&Workspace::display, &DisplayFlags::local_axes>},
        {12, ws_field<&Workspace::display, &DisplayFlags::show_grid>},
        {13, ws_field<&Workspace::display, &DisplayFlags::grid_dimensions>}};
    for (const auto& [k, flag] : plain) {
        // Adds the row index to any failure message in this pass, since the assertions look alike
        // for all seven flags.
        SCOPED_TRACE(k);
        const MenuEntry& e = view_menu_entries()[k];
        ASSERT_EQ(e.kind, MenuKind::Plain);
        // A new App for each entry keeps one flip from changing the starting state of the next.
        App app = app_with(empty_project());
        // The starting value is read, not assumed, because the flags need not share a default. The
        // check mark must agree with it, and running the entry must leave the opposite value.
        const bool before = flag(app.ws);
        EXPECT_EQ(menu_entry_checked(app.ws, e), before);
        run_menu_entry(app, e);
        EXPECT_EQ(flag(app.ws), !before);
        EXPECT_TRUE(app.session.notifications.empty());
    }
}

TEST(Menus, EditMenuHoldsItsTwentyOneEntries) {
    // Twenty-one entries and five separators, twenty-six rows in all. The first two positions
    // matter beyond this test, as the tips test reads entries 0 and 1 by index.
    const auto expected = rows_of({
        {"▥", "Dinding geser di bawah balok terpilih…", "Shear wall under selected beams…"},
        {"▦", "Jadikan pelat terpilih/semua: elemen hingga (shell)", "Make selected/all slabs finite-element (shell)"},
        {"—", "", ""},
        {"↖", "Pilih semua", "Select all"},
        {"↖", "Balik pilihan", "Invert selection"},
        {"↖", "Hapus pilihan", "Clear selection"},
        {"—", "", ""},
        {"⇹", "Pindah (Move)...", "Move..."},
        {"🗐", "Salin / Replikasi...", "Copy / Replicate..."},
        {"⟳", "Rotasi...", "Rotate..."},
        {"⇹", "Cermin (Mirror)...", "Mirror..."},
        {"✂", "Bagi elemen...", "Divide elements..."},
        {"🗐", "Salin elemen lantai...", "Copy floor elements..."},
        {"—", "", ""},
        {"✂", "Auto frame mesh", "Auto frame mesh"},
        {"▦", "Auto area mesh", "Auto area mesh"},
        {"—", "", ""},
        {"⇔", "Offset ujung otomatis...", "Auto end offsets..."},
        {"↖", "Seleksi gabungan kriteria...", "Select by combined criteria..."},
        {"◌", "Sembunyikan terpilih", "Hide selected"},
        {"◉", "Tampilkan hanya terpilih", "Show only selected"},
        {"◎", "Tampilkan semua", "Show all"},
        {"—", "", ""},
        {"↳", "Gabung joint/elemen duplikat", "Merge duplicate joints/elements"},
        {"🗑", "Hapus joint lepas", "Remove free joints"},
        {"🗑", "Hapus", "Delete"},
    });
    EXPECT_EQ(rows_of(edit_menu_entries()), expected);
}

TEST(Menus, EditEntriesOpenTheirWindowsAndTransformModes) {
    // Finds an entry by its English label, which is independent of the language in force and of
    // the entry's position. An unknown label records a failure and returns an empty entry: the
    // fatal ASSERT macros need a function returning void, so they cannot be used in this lambda.
    const auto entry = [](const char* en) {
        for (const MenuEntry& e : edit_menu_entries())
            if (std::string(e.label_en) == en) return e;
        ADD_FAILURE() << en;
        return MenuEntry{};
    };
    const std::pair<const char*, TransformMode> modes[] = {{"Move...", TransformMode::Move},
                                                           {"Copy / Replicate...", TransformMode::Copy},
                                                           {"Rotate...", TransformMode::Rotate},
                                                           {"Mirror...", TransformMode::Mirror}};
    // The four transform entries share one window and differ in the mode they leave in
    // app.win.transform, so the mode is what tells them apart.
    for (const auto& [label, mode] : modes) {
        App app = app_with(empty_project());
        run_menu_entry(app, entry(label));
        EXPECT_EQ(app.win.transform.transform_mode, mode) << label;
    }
    const std::pair<const char*, WindowId> windows[] = {{"Divide elements...", WindowId::Divide},
                                                        {"Copy floor elements...", WindowId::CopyFloor},
                                                        {"Auto end offsets...", WindowId::EndOffsets},
                                                        {"Select by combined criteria...", WindowId::Criteria}};
    for (const auto& [label, flag] : windows) {
        App app = app_with(empty_project());
        run_menu_entry(app, entry(label));
        // window_flag gives a pointer to the open flag inside app.win that belongs to the id.
        // Reading through it after the entry has run shows that this window was the one opened.
        EXPECT_TRUE(*window_flag(app.win, flag)) << label;
    }
}

TEST(Menus, ColourSubmenuFollowsTheModeOrderAndChecksTheModeInForce) {
    std::vector<int> modes;
    for (const ColourEntry& c : colour_menu_entries()) modes.push_back(int(c.mode));
    // Pins two things at once: the order of the submenu and the numeric value of each mode. The
    // two differ, as modes 1 and 3 change places, so a position in this menu must not be used as a
    // ColorMode value.
    EXPECT_EQ(modes, (std::vector<int>{0, 3, 2, 1, 4, 5, 6, 7, 8}));
    EXPECT_STREQ(colour_menu_entries()[8].label_id, "Rasio desain (utilisasi)");
    EXPECT_STREQ(colour_menu_entries()[8].label_en, "Design ratio");
    App app = app_with(empty_project());
    // The mode in force comes from three fields, not one. color_mode stays at MaterialType
    // throughout, and the two design flags cover it one after the other without overwriting it.
    app.ws.color_mode = ColorMode::MaterialType;
    EXPECT_EQ(shown_color_mode(app.ws), ColorMode::MaterialType);
    app.ws.ratio_colours = true;
    EXPECT_EQ(shown_color_mode(app.ws), ColorMode::DesignRatio);
    app.ws.pass_fail_colours = true;  // pass/fail wins over ratio
    EXPECT_EQ(shown_color_mode(app.ws), ColorMode::DesignStatus);
    EXPECT_STREQ(show_legend_entry().label_en, "Show legend");
}

TEST(Menus, LayoutEntriesFitEveryView) {
    for (std::uint32_t n = 1; n <= 4; ++n) {
        SCOPED_TRACE(n);
        App app = app_with(empty_project());
        // Cleared beforehand so that a true value afterwards can only come from running the layout
        // entry.
        for (View& v : app.ws.views) v.fit_pending = false;
        // The first four view entries are the layouts for one to four panes, so the entry for n
        // panes is at n - 1: three panes are at index 2.
        run_menu_entry(app, view_menu_entries()[n - 1]);
        EXPECT_EQ(app.ws.pane_count, n);
        for (const View& v : app.ws.views) EXPECT_TRUE(v.fit_pending);  // hidden panes too
    }
}

TEST(Menus, ItemTextsAndTopMenuTitles) {
    // Two spaces separate icon and label, and a checked entry gets three more spaces and the mark
    // at its end. An unchecked one gets no trailing padding.
    EXPECT_EQ(menu_item_text("🗋", "New (Ctrl+N)"), "🗋  New (Ctrl+N)");
    EXPECT_EQ(menu_item_plain_text(true, "#", "Grid"), "#  Grid   ✔");
    EXPECT_EQ(menu_item_plain_text(false, "#", "Grid"), "#  Grid");
    Sandbox sb;
    std::vector<std::string> titles;
    for (const TopMenu& m : top_menus()) titles.push_back(top_menu_title(m));
    EXPECT_EQ(titles, (std::vector<std::string>{"🗋 File", "⇹ Edit", "▣ Tampilan", "? Bantuan"}));
    // The language is global state outside any App, so the same top_menus() table gives other
    // titles after this call. The File and Edit titles read the same in both languages.
    set_english(true);
    titles.clear();
    for (const TopMenu& m : top_menus()) titles.push_back(top_menu_title(m));
    EXPECT_EQ(titles, (std::vector<std::string>{"🗋 File", "⇹ Edit", "▣ View", "? Help"}));
}

// ================================================================ tips

TEST(MenuTips, LabelsMatchRowsByPrefixInEitherLanguage) {
    Sandbox sb;
    // Asserted, not merely expected, because the rows are indexed below and a shorter table would
    // be read past its end.
    ASSERT_EQ(menu_tips().size(), 20u);
    struct Case {
        const char* label;
        // The row whose label begins the text, or nullopt when there is none. The match runs one
        // way: "Baru (Ctrl+N)" begins with "Baru", while "Bar" is too short to contain it.
        std::optional<std::size_t> row;  // zero-based
    };
    const Case cases[] = {
        {"Copy floor elements...", 8},
        {"Salin elemen lantai...", 8},
        {"New (Ctrl+N)", 0},
        {"Baru (Ctrl+N)", 0},
        {"Make selected/all slabs finite-element (shell)", 10},
        {"Detailing", 19},
        {"Bar", std::nullopt},  // shorter than "Baru"
        {"Auto area mesh", std::nullopt},
        {"", std::nullopt},
        {"new (Ctrl+N)", std::nullopt},  // bytes compare
    };
    // The labels of both languages are looked up under both settings. The setting picks only the
    // language of the tip that comes back: "New (Ctrl+N)" finds row 0 in Indonesian too, but gives
    // tip_id.
    for (const bool en : {false, true}) {
        set_english(en);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.label);
            const auto tip = menu_tip(c.label);
            ASSERT_EQ(tip.has_value(), c.row.has_value());
            // Cases without a row end here, as the lines below dereference both the row and the
            // tip.
            if (!c.row) continue;
            const MenuTip& row = menu_tips()[*c.row];
            EXPECT_STREQ(*tip, en ? row.tip_en : row.tip_id);
        }
    }
    EXPECT_STREQ(menu_tips()[8].tip_en, "Copy a floor to other floors.");
}

TEST(MenuTips, FileEntriesTakeTheFirstEightRows) {
    Sandbox sb;
    // The position in this array is the tip row and the value is the menu row. At k = 1 the value
    // is 6, "Check model...", which must show the tip of row 1. Entries such as Open and Save are
    // absent from the list, so the two numberings drift apart.
    const std::size_t with_tip[] = {0, 6, 8, 9, 12, 15, 16, 17};  // zero-based, separators counted
    for (const bool en : {false, true}) {
        set_english(en);
        for (std::size_t k = 0; k < std::size(with_tip); ++k) {
            const MenuEntry& e = file_menu_entries()[with_tip[k]];
            SCOPED_TRACE(e.label_en);
            const auto tip = menu_tip(menu_entry_label(e));
            ASSERT_TRUE(tip.has_value());
            EXPECT_STREQ(*tip, en ? menu_tips()[k].tip_en : menu_tips()[k].tip_id);
        }
    }
    // the first two Edit entries carry rows 10 and 11
    set_english(false);
    // The table index is one less than the row number in the comment above: entry 0 takes index 9
    // and entry 1 takes index 10. Index 8, just before them, belongs to copying a floor.
    EXPECT_STREQ(*menu_tip(edit_menu_entries()[0].label_id), menu_tips()[9].tip_id);
    EXPECT_STREQ(*menu_tip(edit_menu_entries()[1].label_id), menu_tips()[10].tip_id);
}

// ================================================================ recent files

TEST(RecentFiles, EntriesShowTheirNumberAndFileName) {
    // Only the last path component is shown, so two files of the same name in different folders
    // read alike but for their number. The number is the caller's and starts at 1 here.
    EXPECT_EQ(recent_entry_text(1, "/home/a/proyek/gedung.tvq"), "1  gedung.tvq");
    EXPECT_EQ(recent_entry_text(2, "/home/b/gedung.tvq"), "2  gedung.tvq");
    EXPECT_EQ(recent_entry_text(3, "/"), "3  /");  // no last component: the whole path
    App app = app_with(empty_project());
    // The entry is greyed out while the list is empty and needs just one path to be enabled. The
    // path is not looked up on disk: "/x/a.tvq" is enough.
    EXPECT_FALSE(menu_entry_enabled(app.doc, file_menu_entries()[4]));
    app.doc.recent_files = {"/x/a.tvq"};
    EXPECT_TRUE(menu_entry_enabled(app.doc, file_menu_entries()[4]));
}

TEST(RecentFiles, OpeningQueuesTheFileOrDropsTheStalePath) {
    Sandbox sb;
    const std::filesystem::path good = sb.path() / "gedung.tvq";
    // The file has to exist for the open to be accepted. This test looks only at the queue, so its
    // contents need not be a complete project.
    std::ofstream(good) << "{\"version\": 3}";
    const std::string missing = (sb.path() / "hilang.tvq").string();
    App app = app_with(empty_project());
    // The missing path stands on both sides of the good one, so that the later removal shows
    // whether one copy or both are dropped.
    app.doc.recent_files = {missing, good.string(), missing};
    open_recent_file(app.doc, app.session, good.string());
    // queued to be read on the worker
    ASSERT_EQ(app.doc.opens.size(), 1u);
    EXPECT_EQ(app.doc.opens[0].path, good);
    EXPECT_EQ(app.doc.opens[0].from, OpenFrom::Recent);
    // The path counts as the last file as soon as the open is queued, before anything has been
    // read. The recent list keeps its three entries, since a file that exists removes nothing.
    EXPECT_EQ(last_file_path(), good);
    EXPECT_EQ(app.doc.recent_files.size(), 3u);

    open_recent_file(app.doc, app.session, missing);
    // The failed open adds nothing to the queue, which still holds only the good file.
    EXPECT_EQ(app.doc.opens.size(), 1u);
    EXPECT_EQ(app.doc.recent_files, (std::vector<std::string>{good.string(), missing}));  // the first equal entry only
    const auto texts = notification_texts(app);
    // A single message in total also shows that the successful open was silent.
    ASSERT_EQ(texts.size(), 1u);
    // rfind with position 0 returns 0 only if the text starts with the prefix. The rest is the
    // operating system's wording, which varies between platforms, so the next check asks only that
    // something follows.
    EXPECT_EQ(texts[0].rfind("Tidak dapat membuka: " + missing + ": ", 0), 0u) << texts[0];
    EXPECT_GT(texts[0].size(), ("Tidak dapat membuka: " + missing + ": ").size());  // the system's reason follows
    clear_recent_files(app.doc);
    EXPECT_TRUE(app.doc.recent_files.empty());
}

// ================================================================ Edit menu operations

TEST(SlabsToShell, ConvertsFourCornerSlabsAndDecksOnly) {
    Sandbox sb;
    // Joints 0 to 3 form a unit square and joint 4 lies above its top edge. With them the table
    // can offer a quadrilateral, a triangle (0, 1, 2) and a pentagon (0, 1, 2, 4, 3).
    Project p = empty_project();
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}, {0.5, 1.5}})
        joint(p, x, y, 0.0);
    const std::pair<AreaKind, std::vector<std::size_t>> areas[] = {
        {AreaKind::Slab, {0, 1, 2, 3}},    {AreaKind::Deck, {0, 1, 2, 3}}, {AreaKind::Slab, {0, 1, 2}},
        {AreaKind::Slab, {0, 1, 2, 4, 3}}, {AreaKind::Roof, {0, 1, 2, 3}}, {AreaKind::Panel, {0, 1, 2, 3}},
        {AreaKind::Wall, {0, 1, 2, 3}},
    };
    // area() appends to p.areas and returns the new index before the subscript is applied, so the
    // reference is taken after any reallocation. The areas therefore keep the table's order, which
    // the shells array further down relies on.
    for (const auto& [kind, js] : areas) p.areas[area(p, js)].kind = kind;
    p.areas[1].shell = true;  // already a shell: counted again

    App app = app_with(p);
    // Puts the app in the results view with an analysis present, so the test can see the edit
    // discard that analysis and return to the model view.
    app.ws.view_mode = ViewMode::Results;
    app.results.analysis.emplace();
    // Of the seven areas only 0 and 1 pass both tests, kind and number of corners. Areas 2 and 3
    // are slabs with three and five corners; 4, 5 and 6 have four corners but the wrong kind. Both
    // conversions share a single undo step.
    EXPECT_EQ(slabs_to_shell(app.doc, app.results, app.ws, app.session), 2u);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
    const bool shells[] = {true, true, false, false, false, false, false};
    for (std::size_t k = 0; k < std::size(shells); ++k) EXPECT_EQ(app.doc.project.areas[k].shell, shells[k]) << k;
    EXPECT_EQ(notification_texts(app).back(), "2 pelat dianalisa sebagai elemen hingga");

    App chosen = app_with(p);  // a selection limits the targets
    // Area 0 alone converts: 2 is a triangle, 6 is a wall, and 99 lies past the seven areas and
    // must be skipped without being read. Area 1 would qualify but is not selected, so the count
    // is 1.
    chosen.ws.selection.areas = {0, 2, 6, 99};
    EXPECT_EQ(slabs_to_shell(chosen.doc, chosen.results, chosen.ws, chosen.session), 1u);
    EXPECT_TRUE(chosen.doc.project.areas[0].shell);
}

TEST(InvertSelection, TwiceGivesTheOriginal) {
    App app = app_with(two_storey());
    // Adds one area so that the inversion has something to work on in all three sets, next to the
    // six joints and six frames.
    app.doc.project.areas.push_back(floor_panel({2, 3, 5, 4}, 0));
    invert_selection(app.ws.selection, app.doc.project);  // empty → everything
    EXPECT_EQ(app.ws.selection.joints.size(), 6u);
    EXPECT_EQ(app.ws.selection.frames.size(), 6u);
    EXPECT_EQ(app.ws.selection.areas.size(), 1u);
    // Joints, frames and areas in that order. Against six joints and six frames the inverse is
    // joints 1, 2, 3, 5 and frames 0, 3, 4, and the empty area set turns into area 0.
    const Selection original{{0, 4}, {1, 2, 5}, {}};
    app.ws.selection = original;
    invert_selection(app.ws.selection, app.doc.project);
    EXPECT_EQ(app.ws.selection.joints, (std::set<std::size_t>{1, 2, 3, 5}));
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{0, 3, 4}));
    EXPECT_EQ(app.ws.selection.areas, (std::set<std::size_t>{0}));
    invert_selection(app.ws.selection, app.doc.project);
    EXPECT_EQ(app.ws.selection.joints, original.joints);
    EXPECT_EQ(app.ws.selection.frames, original.frames);
    EXPECT_EQ(app.ws.selection.areas, original.areas);
    // Changing the selection is not an edit of the project, so it must leave no undo step.
    EXPECT_TRUE(app.doc.history.undo_stack.empty());
}

TEST(SplitPanels, MenuCommandTakesOneCheckpointAndNotifies) {
    Sandbox sb;
    Project p = panel_project();
    // Two beams cross the one panel at x = 2 and x = 4, cutting it into three strips.
    beam(p, {2, 0, 3}, {2, 4, 3});
    beam(p, {4, 0, 3}, {4, 4, 3});
    App app = app_with(p);
    auto_area_mesh(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_EQ(app.doc.project.areas.size(), 3u);
    // The number is that of the splits, not of the panels there were at the start: one panel
    // became three, so two were gained.
    EXPECT_EQ(notification_texts(app).back(), "2 panel dipecah");
    undo(app);
    EXPECT_EQ(app.doc.project.areas.size(), 1u);
    // After the undo the first call cuts the panel again. The second finds no beam left inside a
    // panel and still reports, with a count of zero.
    auto_area_mesh(app.doc, app.results, app.ws, app.session);
    auto_area_mesh(app.doc, app.results, app.ws, app.session);  // nothing more to split
    EXPECT_EQ(notification_texts(app).back(), "0 panel dipecah");
}

TEST(EditMenu, CleanUpCommandsNotifyTheirCounts) {
    Sandbox sb;
    Project p = two_storey();
    // The two extra joints get indices 6 and 7 after the six of the frame, making eight. One is
    // meant for the merge and the other for the removal of free joints.
    joint(p, 0.0005, 0.0, 4.0);  // 0.5 mm from joint 2
    joint(p, 20.0, 0.0, 0.0);    // free
    App app = app_with(p);
    app.ws.selection.joints = {6};
    merge_duplicates(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(notification_texts(app).back(), "1 joint digabung");
    // Merging takes a joint out of the array, so later indices shift and a kept index 6 could name
    // a different joint. The selection is emptied for that reason.
    EXPECT_TRUE(app.ws.selection.joints.empty());
    remove_free_joints_command(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(notification_texts(app).back(), "1 joint dihapus");
    // Eight joints less one merged and one free leave the original six. Each command took its own
    // undo step, which gives the two counted below.
    EXPECT_EQ(app.doc.project.joints.size(), 6u);
    EXPECT_EQ(app.doc.history.undo_stack.size(), 2u);
    // Every part that show_all is checked for starts out non-empty or true, including the design
    // flag, so a partial reset would be noticed.
    app.doc.project.hidden = Group{"tersembunyi", true, {1}, {2}, {}};
    show_all(app.doc);
    EXPECT_TRUE(app.doc.project.hidden.name.empty());
    EXPECT_FALSE(app.doc.project.hidden.design);
    EXPECT_TRUE(app.doc.project.hidden.joints.empty() && app.doc.project.hidden.frames.empty());
}

// ================================================================ top bar

TEST(TopBar, ProjectNameThemeAndLanguage) {
    Sandbox sb;
    App app = app_with(empty_project());
    app.doc.file_path.clear();
    EXPECT_EQ(project_name_text(app.doc), "(belum disimpan)");
    EXPECT_STREQ(language_label(), "ID");
    toggle_language();
    EXPECT_TRUE(english());
    EXPECT_EQ(project_name_text(app.doc), "(unsaved)");
    EXPECT_STREQ(language_label(), "EN");
    // The top bar shows the whole path, spaces included, unlike the recent files, which show only
    // the name.
    app.doc.file_path = "/home/user/proyek saya/gedung kantor.tvq";
    EXPECT_EQ(project_name_text(app.doc), app.doc.file_path);
    // The icon stands for the other theme: a sun while the dark one is on, a moon while the light
    // one is.
    app.session.dark_theme = true;
    EXPECT_STREQ(theme_icon(app.session), "☀");
    app.session.dark_theme = false;
    EXPECT_STREQ(theme_icon(app.session), "🌙");
    EXPECT_EQ(product_tagline(), "STRUCTURAL ANALYSIS & DESIGN · v1.5.0");
}

// ================================================================ status bar

namespace {

// Makes the given issues the current validation by storing the present model's fingerprint both in
// the document and in the result. Any later change to the model needs the document's fingerprint
// computed again, or the two would still agree.
void validate_now(App& app, std::vector<ModelIssue> issues) {
    app.doc.fingerprint = model_fingerprint(app.doc.project);
    app.doc.fingerprint_time = 0.0;
    app.results.validation = Validation{app.doc.fingerprint, std::move(issues)};
}

// An issue of the given severity with a dummy message, since the status bar tests depend on
// severities and their count alone.
ModelIssue issue(IssueSeverity s) {
    ModelIssue i;
    i.message = "x";
    i.severity = s;
    return i;
}

}  // namespace

TEST(StatusBar, ValidationStates) {
    Sandbox sb;
    App app = app_with(two_storey());
    StatusBar b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.validation, "Perlu validasi");
    EXPECT_EQ(b.validation_colour, k_status_amber);
    validate_now(app, {issue(IssueSeverity::Warning), issue(IssueSeverity::Info)});  // warnings alone pass
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.validation, "Validasi lulus");
    EXPECT_EQ(b.validation_colour, k_status_green);
    // Two errors and a warning give "2 kesalahan": once there are errors, only they are counted.
    validate_now(app, {issue(IssueSeverity::Error), issue(IssueSeverity::Warning), issue(IssueSeverity::Error)});
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.validation, "Validasi: 2 kesalahan");
    EXPECT_EQ(b.validation_colour, k_status_red);
    set_english(true);
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).validation, "Validation: 2 errors");
    app.doc.project.joints[0].pos.x += 0.1;  // edited after the validation
    // The stored validation keeps the fingerprint of the model it was made for. Now that the
    // document's differs, its two errors no longer apply and the bar asks for a new validation.
    app.doc.fingerprint = model_fingerprint(app.doc.project);
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).validation, "Needs validation");
}

TEST(StatusBar, SelectionCaseAndCoordinates) {
    Sandbox sb;
    App app = app_with(two_storey());
    StatusBar b = status_bar_model(app.doc, app.results, app.ws, app.session);
    // With nothing selected, no pointer position and no case to show, these texts are absent, not
    // empty strings.
    EXPECT_FALSE(b.selected);
    EXPECT_FALSE(b.coordinates);
    EXPECT_FALSE(b.active_case);
    EXPECT_EQ(b.analysis, "Analisa: tidak berlaku");
    EXPECT_EQ(b.design, "Desain: tidak berlaku");
    // Three joints, two frames and no areas. A count of zero is still written, as "0A".
    app.ws.selection = {{0, 1, 2}, {3, 4}, {}};
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).selected, "Dipilih: 3J 2E 0A");
    set_english(true);
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).selected, "Selected: 3J 2E 0A");

    app.ws.pointer_position = Vec3{1.5, -2.25, 4.0};
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    // The expected text goes through format_number as well, so the check concerns the layout and
    // the unit, not how decimals are written.
    EXPECT_EQ(*b.coordinates,
              "X " + format_number(1.5) + "  Y " + format_number(-2.25) + "  Z " + format_number(4.0) + " m");
    // The unit is a global, so the same pointer position in metres reads differently at once: 1.5
    // becomes 1500 and -2.25 becomes -2250.
    length_unit = 2;  // mm: every coordinate × 1000
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(*b.coordinates,
              "X " + format_number(1500.0) + "  Y " + format_number(-2250.0) + "  Z " + format_number(4000.0) + " mm");
    EXPECT_EQ(b.length_unit, "mm");
    force_unit = 3;
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).coordinates,
              b.coordinates);  // the force unit plays no part
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).force_unit, "tf");

    app.ws.load_display.active_case = 1;
    EXPECT_FALSE(status_bar_model(app.doc, app.results, app.ws, app.session).active_case);  // MODEL tab
    // A valid case index is not enough: the text appears on the Loads tab, while the same index
    // gave nothing before the switch.
    app.ws.workflow_tab = WorkflowTab::Loads;
    EXPECT_EQ(status_bar_model(app.doc, app.results, app.ws, app.session).active_case,
              "Active load case: " + app.doc.project.cases[1].name);
    // An index equal to the number of cases is one past the last. It must give no text and must
    // not be used to read the array.
    app.ws.load_display.active_case = app.doc.project.cases.size();
    EXPECT_FALSE(status_bar_model(app.doc, app.results, app.ws, app.session).active_case);
}

TEST(StatusBar, DesignStateCountsFailuresAndWarnings) {
    Sandbox sb;
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    App app = app_with(two_storey());
    app.results.analysis.emplace();
    app.results.design.emplace();
    // the design run's list of failing checks over the records and the checklist of these results
    const auto listed = [&app] {
        // The failing list is stored with the design results. Each change to the records or to the
        // analysis therefore needs another call before the bar is read, and results.design must
        // hold a value when it is made.
        app.results.design->failing =
            failing_records(app.doc.project, *app.results.design, compliance_checklist(app.doc, app.results));
    };
    // A check fails above 1, so 0.5 and exactly 1.0 pass. Infinity and 1.2 fail, which gives the
    // two beams in the text.
    for (const double r : {0.5, nan, inf, 1.0, 1.2}) app.results.design->beams.emplace_back().ratio = r;
    listed();
    // the frame has no combinations: the checklist's combination row (§2.3.1) fails beside them;
    // a NaN ratio is not counted, an unbounded one is
    StatusBar b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.analysis, "Analisa: berlaku");
    EXPECT_EQ(b.design, "Desain belum lulus: 2 balok, 1 butir checklist");
    EXPECT_EQ(b.design_colour, k_status_red);
    EXPECT_FALSE(b.thin_slabs);
    EXPECT_FALSE(b.old_forces);
    SlabDesign thin;
    // ratio_t alone decides the thin slab warning, while ratio decides whether the slab fails.
    // This slab does both; the unbounded one below has only its ratio set, so two slabs fail but
    // one is reported as thin.
    thin.ratio_t = 1.1;
    thin.ratio = 1.1;
    SlabDesign unbounded;
    unbounded.ratio = inf;  // counted for slabs
    app.results.design->slabs = {thin, unbounded, SlabDesign{}};
    FoundationDesign footing;
    footing.ratio = 1.05;
    app.results.design->foundations = {footing, FoundationDesign{}};
    app.results.redesign_previous_forces = true;
    listed();
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.design, "Desain belum lulus: 2 balok, 2 pelat, 1 pondasi, 1 butir checklist");
    EXPECT_EQ(b.thin_slabs, "⚠ 1 pelat t < t min");
    EXPECT_TRUE(b.old_forces);
    // Empties the records and, with them, the stored list. The analysis is still there, so its
    // failing checklist row comes back with the next listed().
    app.results.design = DesignResults{};
    listed();
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.design, "Desain belum lulus: 1 butir checklist");  // never a pass while a global check fails
    EXPECT_EQ(b.design_colour, k_status_red);
    app.results.analysis.reset();  // no checklist: nothing fails
    listed();
    b = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_EQ(b.design, "Desain: semua lulus");
    EXPECT_EQ(b.design_colour, k_status_green);
    app.results.analysis.emplace();
    // redesign_previous_forces is still true from above, yet the warning must vanish together with
    // the design results.
    app.results.design.reset();  // the warnings belong to design results
    EXPECT_FALSE(status_bar_model(app.doc, app.results, app.ws, app.session).old_forces);
}

TEST(StatusBar, DesignClickGoesToReviewAndTheFailingList) {
    Sandbox sb;
    App app = app_with(two_storey());
    app.results.analysis.emplace();
    app.results.design.emplace();
    // Starts with both a click tool and a drawing tool active, to show that the click on the
    // design state ends them before it changes tab and view.
    app.ws.click_tool = ClickTool::EndFixity;
    app.ws.tool = Tool::BoxSelect;
    click_design_state(app);
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_EQ(app.ws.view_mode, ViewMode::Results);
    EXPECT_FALSE(app.ws.click_tool);
    EXPECT_EQ(app.ws.tool, Tool::Select);
    EXPECT_TRUE(app.win.failing.open);
    // a pending polygon of three points becomes an area first (and, being an edit, drops the results)
    App drawing = app_with(two_storey());
    drawing.ws.tool = Tool::PolygonArea;
    drawing.ws.polygon_points = {{0, 0, 4}, {6, 0, 4}, {6, 3, 4}};
    // Taken beforehand, so the check does not depend on how many areas the fixture frame has.
    const std::size_t areas = drawing.doc.project.areas.size();
    click_design_state(drawing);
    EXPECT_EQ(drawing.doc.project.areas.size(), areas + 1);
    EXPECT_TRUE(drawing.ws.polygon_points.empty());
    EXPECT_EQ(drawing.ws.tool, Tool::Select);
    EXPECT_TRUE(drawing.win.failing.open);
}

TEST(StatusBar, UnitChoicesWriteBothBytes) {
    Sandbox sb;
    EXPECT_EQ(force_unit_labels().size(), 4u);
    EXPECT_STREQ(force_unit_labels()[2].label, "kgf");
    EXPECT_EQ(length_unit_labels()[1].factor, 100.0);
    // The force unit comes first and the length unit second. The values differ, so swapped
    // arguments would show up.
    choose_display_units(2, 1);
    EXPECT_EQ(force_unit, 2);
    EXPECT_EQ(length_unit, 1);
    // 5 modulo 3 is 2, the index of millimetres. An out-of-range value still gives a unit and does
    // not read past the table of three.
    length_unit = 5;  // read modulo 3: "mm"
    const App a = app_with(empty_project());
    EXPECT_EQ(status_bar_model(a.doc, a.results, a.ws, a.session).length_unit, "mm");
}
