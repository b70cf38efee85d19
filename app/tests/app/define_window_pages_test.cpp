// The Define dialog's slab and foundation pages and the steel profile library without the
// toolkit: slab and foundation types made, copied and removed with the area and joint indices
// kept, support joints, the default pile's capacity line, the library search and its rows.
#include "app/app.hpp"
#include "app/define_window.hpp"
#include "app/frame_update.hpp"
#include "project/library.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace tavik {
namespace {

using fixture::app_with;
using fixture::notification_texts;

// Fields other than name and thickness keep the defaults of SlabType. A test that cares about one
// of them, as the copy test does, has to set it itself.
SlabType slab(const std::string& name, double t_mm = 150.0) {
    SlabType s;
    s.name = name;
    s.thickness_mm = t_mm;
    return s;
}

// Three slab types A, B, C and one area per index in `on`.
App slab_app(std::vector<std::size_t> on) {
    // The project's own areas are dropped before the types are replaced, so no leftover area
    // refers by index to a list that is gone. With an empty `on` the project ends up with three
    // types and no area, which the only-type test relies on.
    Project p = new_project();
    p.areas.clear();
    p.slab_types = {slab("A"), slab("B"), slab("C")};
    for (const std::size_t t : on) {
        PArea a;
        // The corners just make the area a triangle. What the slab tests compare is `a.slab`, an
        // index into `slab_types`.
        a.joints = {0, 1, 2};
        a.slab = t;
        p.areas.push_back(a);
    }
    return app_with(std::move(p));
}

// Goes through the stored index to the name, so an index that was not renumbered after a deletion
// shows up as a wrong name. There is no range check: `a` and the area's slab index must both be
// valid.
std::string slab_of_area(const App& app, std::size_t a) {
    return app.doc.project.slab_types[app.doc.project.areas[a].slab].name;
}

// Area 0 stands on B (index 1) and area 1 on C (index 2). The refused deletion must leave the list
// whole and post one message. The second attempt succeeds once no area refers to B.
TEST(DefineSlabs, DeleteRefusedWhileUsedThenRenumbers) {
    App app = slab_app({1, 2});
    EXPECT_FALSE(delete_slab_type(app.doc, app.ws, app.win, app.session, 1));
    EXPECT_EQ(app.doc.project.slab_types.size(), 3u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Tipe pelat dipakai."});
    // the area on B is gone: B goes, the area on C still names C
    app.doc.project.areas.erase(app.doc.project.areas.begin());
    // Removing B moves C from index 2 to 1, so the area's index has to drop from 2 to 1 with it.
    // Left at 2 it would point past the end of a list of two.
    EXPECT_TRUE(delete_slab_type(app.doc, app.ws, app.win, app.session, 1));
    ASSERT_EQ(app.doc.project.slab_types.size(), 2u);
    EXPECT_EQ(app.doc.project.areas[0].slab, 1u);
    EXPECT_EQ(slab_of_area(app, 0), "C");
}

// Covers both sides of the removed index: area 0 refers to A below it and keeps 0, while area 1
// refers to C above it and goes from 2 to 1. A successful deletion posts no message.
TEST(DefineSlabs, DeleteMiddleTypeKeepsAreasOnTheirRecords) {
    App app = slab_app({0, 2});
    EXPECT_TRUE(delete_slab_type(app.doc, app.ws, app.win, app.session, 1));
    EXPECT_EQ(app.doc.project.areas[0].slab, 0u);
    EXPECT_EQ(app.doc.project.areas[1].slab, 1u);
    EXPECT_EQ(slab_of_area(app, 0), "A");
    EXPECT_EQ(slab_of_area(app, 1), "C");
    EXPECT_TRUE(app.session.notifications.empty());
}

TEST(DefineSlabs, OnlyTypeIsNotDeletedEvenUnused) {
    App app = slab_app({});
    // Leaves just A, and there are no areas, so the refusal below can't come from use. It comes
    // from the rule that the slab list keeps at least one type, and it shares the message of the
    // in-use case.
    app.doc.project.slab_types.resize(1);
    EXPECT_FALSE(delete_slab_type(app.doc, app.ws, app.win, app.session, 0));
    EXPECT_EQ(app.doc.project.slab_types.size(), 1u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Tipe pelat dipakai."});
    // an index past the list is ignored without a message
    EXPECT_FALSE(delete_slab_type(app.doc, app.ws, app.win, app.session, 7));
    // The one message is still that of the refusal above.
    EXPECT_EQ(app.session.notifications.size(), 1u);
}

TEST(DefineSlabs, CopyAppendsTheSameTypeWithCopyAddedToTheName) {
    Project p;
    // The fields get distinctive values, down to deck kind and check mode, so that a field left
    // out of the copy would fail a comparison below.
    SlabType t = slab("Pelat 2", 175.0);
    t.kind = AreaKind::Deck;
    t.material = 1;
    t.rebar_d = 13.0;
    t.rebar_s = 125.0;
    t.check_mode = true;
    t.ks = 20000.0;
    p.slab_types = {slab("Pelat 1"), t};
    // The language is a global setting that outlives the test. It is set back to false before the
    // second copy, which gives the suffix in both languages and leaves Indonesian on for tests
    // that compare Indonesian texts.
    set_english(true);  // the suffix is the same in both languages
    copy_slab_type(p, 1);
    set_english(false);
    // Index 2 is the copy just made. The suffix is appended once more, with no numbering and no
    // check for an existing one.
    copy_slab_type(p, 2);
    ASSERT_EQ(p.slab_types.size(), 4u);
    EXPECT_EQ(p.slab_types[2].name, "Pelat 2 (copy)");
    EXPECT_EQ(p.slab_types[3].name, "Pelat 2 (copy) (copy)");
    const SlabType& c = p.slab_types[2];
    EXPECT_EQ(c.kind, AreaKind::Deck);
    EXPECT_EQ(c.material, 1u);
    EXPECT_EQ(c.thickness_mm, 175.0);
    EXPECT_EQ(c.rebar_d, 13.0);
    EXPECT_EQ(c.rebar_s, 125.0);
    EXPECT_TRUE(c.check_mode);
    EXPECT_EQ(c.ks, 20000.0);
}

TEST(DefineSlabs, NewTypeNameAndMaterial) {
    struct Case {
        std::size_t materials;
        std::size_t material;
    };
    // two or more materials take the second; one or none take index 0 (none: no index past the list)
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    // `new_slab_type` reads the project and hands back a type. The default material is an index
    // that must suit the number of materials at hand, and 0 stands in when there are none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.materials);
        Project p;
        p.materials.resize(c.materials);
        EXPECT_EQ(new_slab_type(p).material, c.material);
    }
    Project p;
    // The number in the name is the count of types plus one: three types give 4, though the first
    // one already bears that name. The second pass gives 4 again, so the call doesn't append to
    // the list itself.
    p.slab_types = {slab("Pelat 4"), slab("x"), slab("y")};
    for (const bool en : {false, true}) {
        set_english(en);
        const SlabType t = new_slab_type(p);
        EXPECT_EQ(t.name, "Pelat 4");  // also when that name exists, also in English
        EXPECT_EQ(t.thickness_mm, 120.0);
        EXPECT_EQ(t.kind, AreaKind::Slab);
        EXPECT_EQ(t.rebar_d, 10.0);
        EXPECT_EQ(t.rebar_s, 150.0);
        EXPECT_FALSE(t.check_mode);
        EXPECT_EQ(t.ks, 0.0);
    }
    // The last pass of the loop leaves English on, so the language is restored here.
    set_english(false);
}

TEST(DefineSlabs, MaterialAndKindShown) {
    Project p;
    SlabType t = slab("S");
    // Index 5 is out of range for the empty list and for the list of three below. The result is an
    // optional index fit for display: none without materials, otherwise the stored index limited
    // to the last one, here 2.
    t.material = 5;
    EXPECT_FALSE(slab_material(p, t).has_value());  // no material: an empty cell
    p.materials.resize(3);
    EXPECT_EQ(slab_material(p, t), 2u);  // past the list: the last material
    t.material = 1;
    EXPECT_EQ(slab_material(p, t), 1u);

    EXPECT_STREQ(slab_kind_name(AreaKind::Wall), "Wall");
    // A wall has a display name, so an existing type of that kind can be shown, but it is not
    // among the four kinds offered for picking.
    for (const AreaKind k : k_slab_kind_choices) EXPECT_NE(k, AreaKind::Wall);
    EXPECT_EQ(std::size(k_slab_kind_choices), 4u);
}

// The hint depends on selected areas: without them the call is silent, with one it posts the text.
// In both cases the area keeps its slab type, as the final check shows.
TEST(DefineSlabs, AssignOnlyHintsWithAreasSelected) {
    App app = slab_app({0});
    slab_assign_hint(app.ws, app.session);
    EXPECT_TRUE(app.session.notifications.empty());
    app.ws.selection.areas = {0};
    slab_assign_hint(app.ws, app.session);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Gunakan panel kanan untuk mengubah penampang area."});
    EXPECT_EQ(app.doc.project.areas[0].slab, 0u);
}

// ---- foundations

App footing_app() {
    Project p = fixture::two_storey();
    p.foundations = {new_spread_footing(p)};
    // The types are added one after the other because a new type's name counts those already in
    // the list. The last one, third in the list, therefore becomes F3, the name the deletion test
    // looks for.
    p.foundations.push_back(new_pile_cap(p));
    p.foundations.push_back(new_spread_footing(p));
    return app_with(std::move(p));
}

TEST(DefineFoundations, DeleteFallsBackToDefaultAndRenumbers) {
    App app = footing_app();
    auto& j = app.doc.project.joints;
    // One joint for each case: joint 0 uses the type to be removed, joints 1 and 2 use types
    // behind it, and joint 3 has none. After the deletion, index 2 becomes 1, 1 becomes 0, and
    // joints 0 and 3 hold no value, which means the default foundation.
    j[0].foundation = 0;
    j[1].foundation = 2;
    j[2].foundation = 1;
    delete_foundation(app.doc.project, 0);
    EXPECT_FALSE(j[0].foundation.has_value());
    ASSERT_TRUE(j[1].foundation.has_value());
    EXPECT_EQ(*j[1].foundation, 1u);
    EXPECT_EQ(app.doc.project.foundations[*j[1].foundation].name, "F3");
    EXPECT_EQ(*j[2].foundation, 0u);
    EXPECT_FALSE(j[3].foundation.has_value());
    EXPECT_TRUE(app.session.notifications.empty());  // no in-use check

    // Unlike slab types, the last foundation may go. A joint's foundation is optional, so an empty
    // list leaves it with a valid state.
    Project one;
    one.foundations = {new_spread_footing(one)};
    one.joints.resize(2);
    one.joints[1].foundation = 0;
    delete_foundation(one, 0);
    EXPECT_TRUE(one.foundations.empty());
    EXPECT_FALSE(one.joints[1].foundation.has_value());
}

TEST(DefineFoundations, NewTypesCountEveryType) {
    Project p;
    // Two default entries come first, so the next numbers are 3 and 4. Both kinds share one count
    // and differ in the prefix: a pile cap in third place is PC3 and the footing after it F4, not
    // F1.
    p.foundations.resize(2);
    p.foundations.push_back(new_pile_cap(p));
    p.foundations.push_back(new_spread_footing(p));
    // The references are taken after the last `push_back`, since growing the vector may move its
    // elements and leave earlier references dangling.
    const Foundation& pc = p.foundations[2];
    const Foundation& f = p.foundations[3];
    EXPECT_EQ(pc.name, "PC3");
    EXPECT_EQ(f.name, "F4");
    EXPECT_TRUE(pc.pile);
    // One sum checks four fields at once: a new pile cap starts with no plan size, depth or
    // bearing capacity, and the next line shows it has no piles either.
    EXPECT_EQ(pc.b_mm + pc.l_mm + pc.h_mm + pc.qa, 0.0);
    EXPECT_EQ(pc.n_piles, 0u);
    EXPECT_EQ(pc.pile_d_mm, 400.0);
    EXPECT_EQ(pc.pile_len_m, 12.0);
    EXPECT_EQ(pc.rebar_d, 19.0);
    EXPECT_EQ(pc.rebar_s, 150.0);
    EXPECT_FALSE(f.pile);
    EXPECT_EQ(f.b_mm, 1500.0);
    EXPECT_EQ(f.l_mm, 1500.0);
    EXPECT_EQ(f.h_mm, 400.0);
    EXPECT_EQ(f.qa, 150.0);
    EXPECT_EQ(f.n_piles, 1u);
    EXPECT_EQ(f.pile_d_mm + f.pile_len_m, 0.0);
    EXPECT_EQ(f.rebar_d, 16.0);
    EXPECT_EQ(f.rebar_s, 150.0);
}

TEST(DefineFoundations, SelectAllSupportsTakesRestraintsAndSprings) {
    // The joints are chosen so that each of 0 to 4 counts as a support for its own kind of reason,
    // while joint 5 is free. One held direction out of six or one spring is enough, and the spring
    // test is for non-zero, not for positive.
    Project p = fixture::two_storey();  // joints 0 and 1 fixed
    p.joints[2].spring[2] = 5000.0;     // a spring only
    p.joints[3].restraint[5] = true;    // one rotation held
    p.joints[4].spring[4] = -1.0;       // a non-zero spring of either sign
    App app = app_with(std::move(p));
    app.ws.selection.frames = {0, 1};
    app.ws.selection.areas = {0};
    // Joint 5 is selected beforehand to show that the selection is replaced and not extended.
    // Frames and areas are cleared as well, so what remains is the set of supports.
    app.ws.selection.joints = {5};
    select_all_supports(app.doc, app.ws);
    EXPECT_EQ(app.ws.selection.joints, (std::set<std::size_t>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_TRUE(app.ws.selection.areas.empty());
}

TEST(DefineFoundations, AssignWritesEverySelectedJoint) {
    App app = footing_app();
    // The assignment follows the selection and doesn't test for restraints, so joint 5 gets the
    // type too. Joint 1 is a support but not selected and stays on the default. The selected frame
    // is left alone.
    app.ws.selection.joints = {0, 5};  // 5 is no support
    app.ws.selection.frames = {0};
    assign_foundation(app.doc, app.ws, 1);
    EXPECT_EQ(app.doc.project.joints[0].foundation, 1u);
    EXPECT_EQ(app.doc.project.joints[5].foundation, 1u);
    EXPECT_FALSE(app.doc.project.joints[1].foundation.has_value());
    EXPECT_EQ(app.ws.selection.frames.size(), 1u);
    // The project has three types, so 9 is out of range. The call must then write nothing: a
    // stored 9 would later index past the end of the list.
    assign_foundation(app.doc, app.ws, 9);  // no such type
    EXPECT_EQ(app.doc.project.joints[0].foundation, 1u);
}

TEST(DefineFoundations, DefaultPileLineFollowsThePreferences) {
    Project p;
    p.seismic.soil.layers = {{20.0, 20.0}};  // 20 m of N 20
    DesignPrefs& d = p.design;
    d.pile_d = 400.0;
    d.pile_len = 12.0;
    // A capacity of zero means that none was given, so the text is computed from the soil layer
    // and the pile. A positive value, as at the end of the test, replaces the computed one.
    d.pile_qall = 0.0;
    // Meyerhof, driven D 0.4 m, L 12 m, N 20:
    //   Qs = 2·N·π·D·L = 2·20·π·0.4·12 = 603.2 kN
    //   Qp = π·D²/4 · min(40·N·L/D, 400·N) = 0.12566 · min(24 000, 8000) = 1005.3 kN
    //   Qa = (Qp + Qs) / 2.5 = 643.4 kN; tension Qs/3 = 201.1 kN
    EXPECT_EQ(default_pile_text(p),
              "Meyerhof (SNI 8460): Qp = 1005 kN, Qs = 603 kN, SF 2.5 → Qa = 643 kN; tarik Qs/3 = 201 kN");
    // bored: Qp/3 = 335.1, Qs/2 = 301.6, Qa = 254.7, Qs/3 = 100.5
    d.pile_bored = true;
    // For a bored pile the line also names the reductions of Qp and Qs, so the smaller figures can
    // be traced by the reader.
    EXPECT_EQ(default_pile_text(p),
              "Meyerhof (SNI 8460): Qp = 335 kN, Qs = 302 kN (tiang bor: Qp/3, Qs/2), SF 2.5 → Qa = 255 kN; tarik Qs/3 "
              "= 101 kN");
    // L 6 m, driven: Qs = 2·20·π·0.4·6 = 301.6; Qp = 0.12566 · min(12 000, 8000) = 1005.3; Qa = 522.7
    d.pile_bored = false;
    // Halving the length halves the shaft part, but 40·N·L/D is still 12 000 and above the limit
    // of 8000, so the tip part stays the same. The capacity therefore falls from 643 to 523 and
    // not by half.
    d.pile_len = 6.0;
    EXPECT_NE(default_pile_text(p).find("Qa = 523 kN"), std::string::npos);
    // the engineer's capacity wins
    d.pile_qall = 450.0;
    EXPECT_NE(default_pile_text(p).find("Qa = 450 kN/tiang"), std::string::npos);
}

// ---- steel profile library

TEST(SteelLibrary, LowerCasingIsTheFullUnicodeMapping) {
    struct Case {
        const char* text;
        const char* lower;
    };
    const Case cases[] = {
        {"WF 300×150", "wf 300×150"},
        {"ÄÖÜ Çelik", "äöü çelik"},
        {"İ", "i\xcc\x87"},  // dotted capital I: i + combining dot (a longer text)
        {"ΟΔΟΣ", "οδος"},    // final sigma
        {"", ""},
        {"AB\xff"
         "C",
         "ab\xff"
         "c"},  // not UTF-8: ASCII letters only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(lower_text(c.text), c.lower);
    }
}

TEST(SteelLibrary, SearchByNameElseFamilyInLibraryOrder) {
    const std::vector<SteelProfile> lib = steel_profile_library();
    // An empty search lets the whole library through. The result holds positions in `lib`, not
    // profiles, so here position k must hold k.
    const auto all = library_search_filter(lib, "");
    ASSERT_EQ(all.size(), lib.size());
    for (std::size_t k = 0; k < all.size(); ++k) EXPECT_EQ(all[k], k);

    const auto wf300 = library_search_filter(lib, "wf 300");
    ASSERT_FALSE(wf300.empty());
    for (const std::size_t k : wf300) EXPECT_NE(lib[k].name.find("WF 300"), std::string::npos) << lib[k].name;
    // Positions in rising order mean the rows keep the order of the library and are not ranked by
    // how well they match.
    EXPECT_TRUE(std::is_sorted(wf300.begin(), wf300.end()));

    // The expected number is counted from the library itself by adding up true comparisons, so the
    // test holds when profiles are added.
    std::size_t angles = 0;
    for (const auto& p : lib) angles += p.family == "Siku (L)";
    const auto siku = library_search_filter(lib, "SIKU");  // only in the family, any case
    EXPECT_EQ(siku.size(), angles);
    for (const std::size_t k : siku) EXPECT_EQ(lib[k].family, "Siku (L)");

    EXPECT_TRUE(library_search_filter(lib, "zzz").empty());

    // a name matched through the Unicode mapping of both sides
    std::vector<SteelProfile> imported = {{shape::Pipe{60, 3}, "Rör", "RÖR 60"}, {shape::Pipe{60, 3}, "Pipa", "P 60"}};
    // Both sides become "rör", so the query is found in "rör 60". Lowering ASCII letters alone
    // would leave Ö in the name and ö in the query, and nothing would match.
    EXPECT_EQ(library_search_filter(imported, "röR"), std::vector<std::size_t>{0});
}

TEST(SteelLibrary, RowCellsFromNominalDimensions) {
    // WF 300×150×6.5×9 without fillets:
    //   A = 2·150·9 + (300 − 18)·6.5 = 4533 mm² = 45.33 cm²
    //   I33 = (150·300³ − 143.5·282³) / 12 = 69 325 191 mm⁴ = 6932.5 cm⁴ → 6933
    const SteelProfile wf{shape::IShape{300, 150, 6.5, 9}, "WF", "WF 300×150×6.5×9"};
    EXPECT_EQ(library_row_cells(wf), (std::array<std::string, 4>{"WF", "WF 300×150×6.5×9", "45.33", "6933"}));
    // no decimals on I33: 7209.6 reads 7210; two on A
    const SteelProfile gen{shape::General{45.328, 7209.6, 500, 20, 300, 150}, "X", "G"};
    const auto cells = library_row_cells(gen);
    EXPECT_EQ(cells[2], "45.33");
    EXPECT_EQ(cells[3], "7210");
}

TEST(SteelLibrary, AddingAFilteredRowAddsThatProfileOnce) {
    App app = app_with(new_project());
    app.doc.steel_library = steel_profile_library();
    const std::size_t n = app.doc.project.sections.size();
    // the first angle, far from position 0 of the library
    const auto rows = library_search_filter(app.doc.steel_library, "siku");
    ASSERT_FALSE(rows.empty());
    ASSERT_GT(rows[0], 0u);
    // This refers into the app's library, so it stays valid as long as the calls below add to the
    // sections and leave that vector alone.
    const SteelProfile& prof = app.doc.steel_library[rows[0]];
    use_library_profile(app.doc, app.session, rows[0]);
    // The same row is used twice. The second call must add no section and post no message, so the
    // count rises by one and a single text remains.
    use_library_profile(app.doc, app.session, rows[0]);
    ASSERT_EQ(app.doc.project.sections.size(), n + 1);
    EXPECT_EQ(app.doc.project.sections.back().name, prof.name);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{prof.name + " ditambahkan"});
}

TEST(SteelLibrary, AddedProfileTakesTheFirstSteelMaterial) {
    struct Case {
        std::vector<MaterialKind> kinds;
        std::size_t material;
    };
    // With two steels at 2 and 3 the first one wins. Without steel the section falls back to index
    // 0, here the concrete, so that it still refers to an existing material.
    const Case cases[] = {
        {{MaterialKind::Concrete, MaterialKind::Timber, MaterialKind::Steel, MaterialKind::Steel}, 2},
        {{MaterialKind::Concrete, MaterialKind::Timber}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.material);
        Project p;
        for (const MaterialKind k : c.kinds) {
            Material m;
            m.kind = k;
            p.materials.push_back(m);
        }
        App app = app_with(std::move(p));
        app.doc.steel_library = {{shape::IShape{300, 150, 6.5, 9}, "WF", "WF 300×150×6.5×9"}};
        use_library_profile(app.doc, app.session, 0);
        ASSERT_EQ(app.doc.project.sections.size(), 1u);
        const FrameSection& s = app.doc.project.sections[0];
        EXPECT_EQ(s.material, c.material);
        // A profile brings a shape and a name. Role and reinforcement start from fixed values,
        // which matter if the section is later given a concrete material.
        EXPECT_EQ(s.role, Role::Auto);
        EXPECT_EQ(s.rebar.mode, RebarMode::Design);
        EXPECT_EQ(s.rebar.cover, 40.0);
        EXPECT_EQ(s.rebar.col_bars, 12u);
    }
}

TEST(SteelLibrary, ImportQueuesThePickedJsonFile) {
    const auto dir = std::filesystem::temp_directory_path() / "tavik_library_import_test";
    std::filesystem::create_directories(dir);
    const auto file = dir / "profil.json";
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the import reads it.
    std::ofstream(file) << "{\"profil\": []}";
    std::vector<std::string> asked;
    bool cancel = false;
    // Stands in for the system's open dialog. It records the extensions asked for and returns the
    // file, or nothing when `cancel` is set. It holds references to locals of this test, so it
    // must be removed before the test returns.
    set_file_dialogs({[&](const std::vector<std::string>& ext) -> std::optional<std::filesystem::path> {
                          asked = ext;
                          if (cancel) return std::nullopt;
                          return file;
                      },
                      {}});
    App app = app_with(new_project());
    import_steel_library(app.doc);
    ASSERT_EQ(app.doc.dialog_queue.size(), 1u);
    EXPECT_EQ(app.doc.dialog_queue[0].kind, FileKind::SteelLibrary);
    // The queue entry carries the bare file name without its folder, and the full content. The
    // file has therefore been read by the time the import call returns.
    EXPECT_EQ(app.doc.dialog_queue[0].name, "profil.json");
    EXPECT_EQ(app.doc.dialog_queue[0].data, "{\"profil\": []}");
    EXPECT_EQ(asked, std::vector<std::string>{"json"});
    // The installed dialog sees this change because it captured the flag by reference.
    cancel = true;
    import_steel_library(app.doc);
    EXPECT_EQ(app.doc.dialog_queue.size(), 1u);  // a cancelled pick queues nothing
    set_file_dialogs({});
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tavik
