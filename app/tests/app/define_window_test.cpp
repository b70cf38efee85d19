// The Define dialog's pure parts: automatic material properties by SNI, grade matching,
// timber rows, material and section removal with renumbering, the section list and editor
// steps, the reinforcement sketch and the property texts.
#include "app/define_window.hpp"
#include "app/app.hpp"
#include "project/undo.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace tavik {
namespace {

using fixture::app_with;
using fixture::notification_texts;

// Strengths are given in MPa and stored in kPa, hence the factor 1000. E, ν and the unit weight
// are set to 1.0, 0.1 and 70, unlike the automatic 2.0e8, 0.3 and 77, so a property that was not
// filled in stands out.
Material steel(double fy_mpa, double fu_mpa = 0.0) {
    return {"St", MaterialKind::Steel, 1.0, 0.1, 70.0, fy_mpa * 1000.0, fu_mpa * 1000.0, false};
}
// E defaults to 1 kPa, far from a real concrete, so a test can see whether it was recomputed. Pass
// another value to check that E is kept.
Material concrete(double fc_mpa, double e_kpa = 1.0) {
    return {"C", MaterialKind::Concrete, e_kpa, 0.1, 23.0, fc_mpa * 1000.0, 0.0, false};
}
// Timber is described by its modulus, given in MPa and stored in kPa. The strength stays 0 because
// the timber tests work from E and from the rows in `Project::timber`.
Material timber(double e_mpa) { return {"T", MaterialKind::Timber, e_mpa * 1000.0, 0.3, 8.0, 0.0, 0.0, true}; }

// The material is an index and is not checked, so a test can deliberately pass one past the end of
// the list. The sides are in millimetres.
FrameSection rect(const std::string& name, std::size_t material, double b = 300, double h = 500) {
    FrameSection s;
    s.name = name;
    s.material = material;
    s.shape = shape::Rect{b, h};
    return s;
}

TEST(DefineMaterials, AutomaticPropertiesFollowTheGrade) {
    struct Case {
        const char* name;
        Material m;
        double e, nu, gamma, fu;  // kPa, -, kN/m³, kPa
    };
    // For fy 250 the grade table must win over the general formula: 1.4·250 would give 350 MPa
    // where BJ 41 has 410. The two zero cases make sure that a missing strength doesn't overwrite
    // a known value with 0.
    const Case cases[] = {
        // BJ 41: fu 410 MPa; E 200 000 MPa (SNI 1729)
        {"steel fy 250", steel(250), 2.0e8, 0.3, 77, 410000},
        // no grade at 300 MPa: fu = 1.4·300 = 420 MPa
        {"steel fy 300", steel(300), 2.0e8, 0.3, 77, 420000},
        // fy 0: fu left as it was
        {"steel fy 0", steel(0, 123), 2.0e8, 0.3, 77, 123000},
        // Ec = 4700·√30 = 25 742.96 MPa (SNI 2847 §19.2.2.1)
        {"concrete 30", concrete(30), 4700.0 * std::sqrt(30.0) * 1000.0, 0.2, 24, 0},
        // fc' 0: E kept, ν and γ still set
        {"concrete 0", concrete(0, 777), 777, 0.2, 24, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The properties are written into the material passed in, so the loop works on a copy of
        // the constant case.
        Material m = c.m;
        apply_auto_properties(m);
        EXPECT_NEAR(m.e, c.e, 1e-6);
        EXPECT_DOUBLE_EQ(m.nu, c.nu);
        EXPECT_DOUBLE_EQ(m.unit_weight, c.gamma);
        EXPECT_NEAR(m.fu, c.fu, 1e-9);
    }
    Material hand = steel(250);
    // The manual flag turns the automatic values off altogether: E stays at the helper's 1.0
    // although a grade would match.
    hand.manual = true;
    apply_auto_properties(hand);
    EXPECT_DOUBLE_EQ(hand.e, 1.0);  // entered by hand: untouched
    // Shows the label for an fy without a table grade next to that of a known one. 300 MPa still
    // gets its fu from the formula, but the grade box has no name for it.
    EXPECT_EQ(steel_grade_shown(steel(300)), "lainnya");
    EXPECT_EQ(steel_grade_shown(steel(250)), "BJ 41");
}

TEST(DefineMaterials, GradeFieldsConvertByTheCodeFormulas) {
    // The K grade and the timber code are not stored. They are computed from `strength` and `e`,
    // and their setters write those fields back, so getter and setter must remain each other's
    // inverse, including the kPa factor.
    Material c = concrete(30);
    EXPECT_EQ(std::lround(concrete_k_grade(c)), 361);  // 30 / 0.083 = 361.4
    set_concrete_k_grade(c, 300);                      // 0.083·300 = 24.9 MPa
    EXPECT_NEAR(c.strength, 24900.0, 1e-9);
    Material t = timber(19000);
    EXPECT_EQ(timber_grade_code(t), 20);  // 19 000 / 1000 + 1
    set_timber_grade_code(t, 12);         // Ew = (12 − 1)·1000 MPa
    EXPECT_NEAR(t.e, 11.0e6, 1e-6);
}

TEST(DefineMaterials, DerivedTexts) {
    // 4700·√30 = 25 743; β1 = 0.85 − 0.05·2/7 = 0.836; fr = 0.62·√30 = 3.40 (SNI 2847 §19.2.3.1)
    EXPECT_EQ(material_derived_text(concrete(30)),
              "Ec = 4700√30.0 = 25743 MPa · β1 = 0.836 · fr = 0,62√fc' = 3.40 MPa · εcu = 0,003");
    EXPECT_EQ(material_derived_text(steel(250, 410)), "fy = 250 MPa · fu = 410 MPa · E = 200 000 MPa · ν = 0,3");
    // Timber has no derived line, and the result is an empty text instead of a line with zeros.
    EXPECT_EQ(material_derived_text(timber(19000)), "");
    // β1 is limited at both ends. At 20 MPa the formula would give 0.85 + 0.05·8/7 = 0.907 and is
    // cut to 0.85. At 60 MPa it would give 0.85 − 0.05·32/7 = 0.621 and is raised to 0.65.
    EXPECT_DOUBLE_EQ(beta1_of(20), 0.85);
    EXPECT_DOUBLE_EQ(beta1_of(60), 0.65);
}

TEST(DefineMaterials, SteelGradeMatchesWithinHalfAMegapascal) {
    // The tolerance excludes its own limit: 240.4 is 0.4 away from 240 and matches, 240.5 is
    // exactly 0.5 away and doesn't. The result is an index into `k_steel_grades`, empty when
    // nothing is near enough.
    EXPECT_EQ(steel_grade_match(240.4), 1u);  // BJ 37
    EXPECT_FALSE(steel_grade_match(240.5));
    EXPECT_EQ(steel_grade_match(345.0), 5u);
    Material m = steel(240);
    pick_steel_grade(m, 1);
    // Picking a grade sets fy and fu from the table in kPa. A repeated pick must write the same
    // values again, so no factor may be applied to what is already stored.
    pick_steel_grade(m, 1);  // the selected grade again
    EXPECT_DOUBLE_EQ(m.strength, 240000.0);
    EXPECT_DOUBLE_EQ(m.fu, 370000.0);
    EXPECT_EQ(steel_grade_entry(k_steel_grades[2]), "BJ 41  (fy 250 / fu 410)");
}

TEST(DefineMaterials, RebarGradeBoxShowsAMatchingGradeOrManual) {
    struct Case {
        const char* grade;
        double fy;
        const char* shown;
    };
    // The stored name is shown if its own fy fits the stored one. Otherwise the first grade with
    // that fy is taken, and "Manual" is the last resort. So an unknown name at 420 becomes 420A
    // while a stored 420B stays, and 420B at 400 is no longer believed.
    const Case cases[] = {
        {"BjTS 420B", 420, "BjTS 420B"}, {"Baja X", 420, "BjTS 420A"},  {"Baja X", 450, "Manual"},
        {"BjTS 280", 280, "BjTS 280"},   {"Baja X", 280.3, "BjTP 280"}, {"BjTS 420B", 400, "Manual"},
        {"Manual", 520, "BjTS 520"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.grade) + " " + std::to_string(c.fy));
        EXPECT_EQ(rebar_grade_shown(c.grade, c.fy), c.shown);
    }
    // The last argument decides whether Es is added to the line.
    EXPECT_EQ(rebar_fu_text("BjTS 420B", 420, true), "fu 525 MPa · Es 200 000 MPa");
    EXPECT_EQ(rebar_fu_text("Manual", 400, false), "fu 500 MPa");  // 1.25·400
    EXPECT_EQ(bar_diameter_text(19), "D19");
    // A diameter is rounded to whole millimetres for the label, so 15.6 reads D16.
    EXPECT_EQ(bar_diameter_text(15.6), "D16");
}

TEST(DefineMaterials, TimberRowIsAddedOnceAndJudgedComplete) {
    Project p;
    const auto add = material_add_buttons_table();
    ASSERT_EQ(add.size(), 3u);
    p.materials.push_back(add[2].material);  // "+ Kayu"
    EXPECT_EQ(p.materials[0].name, "Kayu E20");
    // Returns the position of the row for material 0 and adds one if it is missing. A new row has
    // a modulus and a factor of 1 but no strengths, so it is incomplete until they are entered.
    const std::size_t r = ensure_timber_row(p, 0);
    ASSERT_EQ(p.timber.size(), 1u);
    EXPECT_DOUBLE_EQ(p.timber[r].fb, 0.0);
    EXPECT_DOUBLE_EQ(p.timber[r].emin, 9500.0);  // half of 19 000 MPa
    EXPECT_DOUBLE_EQ(p.timber[r].ke, 1.0);
    EXPECT_FALSE(timber_row_complete(p.timber[r]));
    // The second call has to find the existing row through its material index. Another row for the
    // same material would make it unclear which values apply.
    EXPECT_EQ(ensure_timber_row(p, 0), r);
    EXPECT_EQ(p.timber.size(), 1u);
    TimberRef t{0, 12, 9, 11, 1.2, 0, 8000, 1, 0};  // Fc⊥ 0 does not count
    EXPECT_TRUE(timber_row_complete(t));
    // A missing shear strength makes the row incomplete, although the zero accepted above does
    // not.
    t.fv = 0;
    EXPECT_FALSE(timber_row_complete(t));
    // "+ Beton": E = 4700·√30 MPa
    EXPECT_NEAR(add[0].material.e, 4700.0 * std::sqrt(30.0) * 1000.0, 1e-6);
}

TEST(DefineMaterials, RemovalRenumbersAndDropsTheRemovedMaterialsTimberRow) {
    fixture::Sandbox sandbox;
    Project p;
    // The order matters: the unused timber at 1 lies before the materials that sections, the slab
    // type and a timber row refer to, so removing it shifts three kinds of reference.
    p.materials = {concrete(30), timber(10000), steel(250), timber(19000)};
    p.sections = {rect("A", 0), rect("B", 3)};
    p.slab_types.resize(1);
    p.slab_types[0].material = 3;
    // The two rows differ in fb, 99 for the material to be removed and 12 for the one that stays.
    // This tells afterwards which row survived.
    p.timber = {{1, 99, 0, 0, 0, 0, 0, 1, 0}, {3, 12, 9, 11, 1.2, 0, 8000, 1, 0}};
    App app = app_with(p);
    ASSERT_TRUE(remove_material(app.doc, app.ws, app.win, app.session, 1));  // unused, before the timber material 3
    ASSERT_EQ(app.doc.project.materials.size(), 3u);
    EXPECT_EQ(app.doc.project.sections[1].material, 2u);
    EXPECT_EQ(app.doc.project.slab_types[0].material, 2u);
    // The row of material 1 must go before or while the others are renumbered. Kept, it would
    // attach itself to the steel that moves down to index 1.
    ASSERT_EQ(app.doc.project.timber.size(), 1u);  // the removed material's row is gone
    EXPECT_EQ(app.doc.project.timber[0].material, 2u);
    EXPECT_DOUBLE_EQ(app.doc.project.timber[0].fb, 12.0);
    EXPECT_TRUE(notification_texts(app).empty());

    EXPECT_FALSE(remove_material(app.doc, app.ws, app.win, app.session, 0));  // used by section A
    EXPECT_FALSE(remove_material(app.doc, app.ws, app.win, app.session, 9));  // out of range: nothing
    EXPECT_EQ(app.doc.project.materials.size(), 3u);
    // One message from two refused calls: the material in use is explained to the user, the index
    // past the end is ignored silently.
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Material dipakai oleh penampang."});

    Project one;
    one.materials = {steel(250)};
    App lone = app_with(one);
    // The last material is kept even though nothing uses it, and this refusal does post a message.
    EXPECT_FALSE(remove_material(lone.doc, lone.ws, lone.win, lone.session, 0));
    EXPECT_EQ(lone.doc.project.materials.size(), 1u);
    EXPECT_EQ(notification_texts(lone).size(), 1u);
}

TEST(DefineSections, NewSectionTakesTheSecondMaterialAndTheNextName) {
    struct Case {
        std::size_t n_materials, n_sections;
        std::size_t material;
        const char* name;
    };
    // The name counts the existing sections plus one, so 17 give S18. The second material is taken
    // when there is one. With no materials the index is 0, which then refers to nothing, and
    // readers of the section have to cope with that.
    const Case cases[] = {{1, 1, 0, "S2"}, {2, 1, 1, "S2"}, {0, 0, 0, "S1"}, {2, 17, 1, "S18"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        p.materials.assign(c.n_materials, concrete(25));
        p.sections.assign(c.n_sections, rect("X", 0));
        App app = app_with(p);
        add_new_section(app.doc, app.win);
        ASSERT_EQ(app.doc.project.sections.size(), c.n_sections + 1);
        const FrameSection& s = app.doc.project.sections.back();
        EXPECT_EQ(s.name, c.name);
        EXPECT_EQ(s.material, c.material);
        const auto* r = std::get_if<shape::Rect>(&s.shape);
        ASSERT_TRUE(r);
        EXPECT_DOUBLE_EQ(r->b, 300);
        EXPECT_DOUBLE_EQ(r->h, 500);
        // The new section is appended, so its index equals the former count. Selecting it opens it
        // in the editor.
        EXPECT_EQ(app.win.define.define_row, c.n_sections);
        // Adding a section puts nothing on the undo stack by itself. A caller can't rely on this
        // function for an undo step.
        EXPECT_TRUE(app.doc.history.undo_stack.empty());
    }
}

TEST(DefineSections, CopyAppendsAndSelects) {
    Project p;
    p.materials = {concrete(25), steel(250)};
    p.sections = {rect("K 400×400", 1, 400, 400), rect("B", 0)};
    p.sections[0].role = Role::Column;
    p.sections[0].rebar.col_bars = 16;
    App app = app_with(p);
    copy_section(app.doc, app.win, 0);
    ASSERT_EQ(app.doc.project.sections.size(), 3u);
    const FrameSection& c = app.doc.project.sections[2];
    EXPECT_EQ(c.name, "K 400×400 (copy)");
    EXPECT_EQ(c.material, 1u);
    EXPECT_EQ(c.role, Role::Column);
    EXPECT_EQ(c.rebar.col_bars, 16u);
    // The selection moves from the source to the copy at the end of the list. Role, material and
    // bar count come along unchanged, so the two differ in name alone.
    EXPECT_EQ(app.win.define.define_row, 2u);
    copy_section(app.doc, app.win, 2);
    EXPECT_EQ(app.doc.project.sections[3].name, "K 400×400 (copy) (copy)");
}

TEST(DefineSections, DeleteRenumbersMembersAndKeepsUsedOrLastSections) {
    fixture::Sandbox sandbox;
    Project p;
    p.materials = {concrete(25)};
    for (int k = 0; k < 5; ++k) p.sections.push_back(rect("S" + std::to_string(k), 0));
    // Section 2 is left unused so it can be deleted. Member 0 lies below it and keeps index 1,
    // while the members on 3 and 4 have to move to 2 and 3.
    for (const std::size_t s : {1u, 3u, 4u}) {
        PFrame f;
        f.section = s;
        p.frames.push_back(f);
    }
    App app = app_with(p);
    // The editor shows the section about to be deleted, and the drawing tool uses one behind it.
    // The first reference has to be cleared, the second renumbered from 4 to 3.
    app.win.define.define_row = 2;
    app.ws.draw_section = 4;
    delete_section(app.doc, app.ws, app.win, app.session, 2);
    ASSERT_EQ(app.doc.project.sections.size(), 4u);
    EXPECT_EQ(app.doc.project.frames[0].section, 1u);
    EXPECT_EQ(app.doc.project.frames[1].section, 2u);
    EXPECT_EQ(app.doc.project.frames[2].section, 3u);
    EXPECT_EQ(app.doc.project.sections[2].name, "S3");
    EXPECT_EQ(app.ws.draw_section, 3u);  // still the section it drew with
    // The order of these checks matters. `current_section` replaces an empty row by 0 and stores
    // it, so the cleared state can be seen only before that call.
    EXPECT_FALSE(app.win.define.define_row);
    EXPECT_EQ(current_section(app.doc, app.win), 0u);
    EXPECT_EQ(app.win.define.define_row, 0u);

    delete_section(app.doc, app.ws, app.win, app.session, 1);  // used
    EXPECT_EQ(app.doc.project.sections.size(), 4u);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"Penampang dipakai elemen."});

    Project one;
    one.sections = {rect("only", 0)};
    App lone = app_with(one);
    // The last section is kept without a message, unlike the last material or slab type.
    delete_section(lone.doc, lone.ws, lone.win, lone.session, 0);
    EXPECT_EQ(lone.doc.project.sections.size(), 1u);
    EXPECT_TRUE(lone.session.notifications.empty());
    lone.doc.project.sections.clear();
    // A row number left over from a longer list. With no sections there is nothing to fall back
    // on, so the call returns none and clears the row too.
    lone.win.define.define_row = 3;
    EXPECT_FALSE(current_section(lone.doc, lone.win));
    EXPECT_FALSE(lone.win.define.define_row);
}

TEST(DefineSections, AssignIsOneUndoStep) {
    fixture::Sandbox sandbox;
    App app = app_with(fixture::two_storey());
    app.doc.project.sections.push_back(rect("new", 0));
    const std::size_t s = app.doc.project.sections.size() - 1;
    // Taken after the new section is added, so that it is the state the undo below has to restore.
    const Project before = app.doc.project;
    // An empty result stands for a finished analysis. Other sections mean other stiffnesses, so
    // the assignment must discard it, or the user would see forces of the old model.
    app.results.analysis = AnalysisOutput{};
    app.ws.selection.frames = {0, 2, 5};
    EXPECT_EQ(assign_button_text(3), "⇨ Pakai ke elemen terpilih (3)");
    DefineRequests req;
    // The dialog states its wish in a request object, and `apply_define_requests` carries it out
    // and empties it. Without that reset the same assignment could run again when the object is
    // applied once more.
    req.assign_section = s;
    apply_define_requests(app, req);
    EXPECT_FALSE(req.assign_section);
    for (const std::size_t f : {0u, 2u, 5u}) EXPECT_EQ(app.doc.project.frames[f].section, s);
    EXPECT_EQ(app.doc.project.frames[1].section, before.frames[1].section);
    // Three members change but a single step is stored, so one undo brings them all back.
    EXPECT_EQ(app.doc.history.undo_stack.size(), 1u);
    EXPECT_FALSE(app.results.analysis);
    EXPECT_EQ(notification_texts(app), std::vector<std::string>{"3 elemen diubah"});
    undo(app);
    for (std::size_t f = 0; f < before.frames.size(); ++f)
        EXPECT_EQ(app.doc.project.frames[f].section, before.frames[f].section);
}

TEST(DefineSections, ShapePickAndDimensionFields) {
    Shape s = shape::Rect{250, 600};
    // Choosing the kind already in use must not reset the user's dimensions. A different kind
    // starts from its default size, which is 400 for the circle.
    pick_shape_kind(s, 0);  // Rectangle again: kept
    EXPECT_DOUBLE_EQ(std::get<shape::Rect>(s).h, 600);
    pick_shape_kind(s, 1);
    ASSERT_TRUE(std::holds_alternative<shape::Circle>(s));
    EXPECT_DOUBLE_EQ(std::get<shape::Circle>(s).d, 400);
    // The list position of a kind and the index of the variant alternative are the same number.
    // Reordering one without the other would show wrong names.
    EXPECT_EQ(std::string(shape_kind_at(s.index())), "Circle");
    Shape ch = new_shape(5);
    // The fields point into the shape itself, so writing through one changes the shape directly.
    // They become invalid once the shape changes to another kind or goes out of scope.
    const auto fields = shape_dim_fields(ch);
    ASSERT_EQ(fields.size(), 4u);
    EXPECT_EQ(std::string(fields[1].label), "bf (mm)");
    *fields[1].value = 90;  // the Channel's flange width is its b
    EXPECT_DOUBLE_EQ(std::get<shape::Channel>(ch).b, 90);
    // The shape is stored in `s` first, since the fields need an object that outlives the call to
    // point into.
    EXPECT_EQ(shape_dim_fields(s = new_shape(8)).size(), 6u);
    // Dimensions are held between 0.01 and 1e7 mm. The lower limit keeps a typed 0 from producing
    // a section without area.
    EXPECT_DOUBLE_EQ(clamp_dimension(0), 0.01);
    EXPECT_DOUBLE_EQ(clamp_dimension(2e7), 1e7);
}

TEST(DefineSections, ListRowsAndMaterialShown) {
    fixture::Sandbox sandbox;
    Project p;
    p.materials = {concrete(30), steel(250)};
    p.materials[0].name = "fc' 30";
    // Section "far" names material 7 of two. A new `PFrame` stands on section 0, so three of the
    // four members count there and one on section 1.
    p.sections = {rect("B", 0), rect("far", 7)};
    for (int k = 0; k < 4; ++k) p.frames.push_back(PFrame{});
    p.frames[3].section = 1;
    const auto counts = section_member_counts(p);
    EXPECT_EQ(counts, (std::vector<std::size_t>{3, 1}));
    // A = 300·500 mm² = 1500 cm²
    EXPECT_EQ(section_row_line(p, 0, counts[0]), "   Rectangle · fc' 30 · A 1500.0 cm² · 3 elemen");
    EXPECT_EQ(section_material(p, p.sections[1]), 1u);  // past the end: the last material
    EXPECT_TRUE(section_is_concrete(p, p.sections[0]));
    // Follows from the limited index: 7 is read as the last material, which is steel.
    EXPECT_FALSE(section_is_concrete(p, p.sections[1]));
    p.materials.clear();
    EXPECT_FALSE(section_material(p, p.sections[0]));
    EXPECT_FALSE(section_is_concrete(p, p.sections[0]));
    // The member count is the one passed in, not counted anew: three members still use this
    // section, yet the line says 0. With no material its name is left blank while the separators
    // stay.
    EXPECT_EQ(section_row_line(p, 0, 0), "   Rectangle ·  · A 1500.0 cm² · 0 elemen");
}

TEST(DefineSketch, LayoutByShapeRoleAndProportion) {
    struct Case {
        const char* name;
        Shape shape;
        Role role;
        bool concrete;
        RebarLayout layout;
    };
    // Material and shape come before the role: without concrete, or with a box, there is no
    // layout, and a circle stays circular even as a beam. For rectangles a given role beats the
    // proportions, and h > 1.25·b decides in the automatic case.
    const Case cases[] = {
        {"300×500 auto", shape::Rect{300, 500}, Role::Auto, true, RebarLayout::Beam},    // 500 > 1.25·300
        {"400×450 auto", shape::Rect{400, 450}, Role::Auto, true, RebarLayout::Column},  // 450 ≤ 500
        {"400×400 beam", shape::Rect{400, 400}, Role::Beam, true, RebarLayout::Beam},
        {"300×600 column", shape::Rect{300, 600}, Role::Column, true, RebarLayout::Column},
        {"circle beam", shape::Circle{400}, Role::Beam, true, RebarLayout::Circular},
        {"concrete box", shape::Box{300, 300, 20}, Role::Auto, true, RebarLayout::None},
        {"steel rect", shape::Rect{300, 500}, Role::Auto, false, RebarLayout::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rebar_layout(c.shape, c.role, c.concrete), c.layout);
        // Ties the two functions together: a sketch exists exactly when the layout is not None.
        EXPECT_EQ(rebar_sketch(c.shape, c.role, Rebar{}, c.concrete).has_value(), c.layout != RebarLayout::None);
    }
}

TEST(DefineSketch, BeamShowsSupportBarsAndTheLines) {
    const auto s = rebar_sketch(shape::Rect{300, 500}, Role::Beam, Rebar{}, true);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->title, "Balok 300×500");
    ASSERT_EQ(s->lines.size(), 3u);
    // The four default beam counts are read as top and bottom at the support, then top and bottom
    // in the span.
    EXPECT_EQ(s->lines[0], "Tumpuan 4D19 / 2D19 · lapangan 2D19 / 3D19");
    EXPECT_EQ(s->lines[1], "Sengkang Ø10-150 · selimut 40 mm");
    EXPECT_EQ(s->lines[2], "Design: tulangan dihitung (gambar = templat)");
    // a = 40 + 10 + 19/2 = 59.5 mm: top bars at y = 250 − 59.5
    std::size_t top = 0, bottom = 0;
    // A bar is stored as x, y and diameter in millimetres, measured from the centre of the
    // section. The sketch draws the support, so the counts must be 4 on top and 2 below, not the 2
    // and 3 of the span.
    for (const auto& b : s->bars) {
        if (std::abs(b[1] - 190.5) < 1e-9) ++top;
        if (std::abs(b[1] + 190.5) < 1e-9) ++bottom;
        EXPECT_DOUBLE_EQ(b[2], 19);
    }
    EXPECT_EQ(top, 4u);
    EXPECT_EQ(bottom, 2u);
}

TEST(DefineSketch, CircularColumnHasAtLeastSixBars) {
    // Four bars are raised to the minimum of six, and eight are left as they are. The text names
    // the raised number, so drawing and label agree.
    for (const auto& [n, shown] : {std::pair<std::uint32_t, std::size_t>{4, 6}, {8, 8}}) {
        SCOPED_TRACE(n);
        Rebar r;
        r.col_bars = n;
        r.mode = RebarMode::Check;
        const auto s = rebar_sketch(shape::Circle{400}, Role::Column, r, true);
        ASSERT_TRUE(s);
        ASSERT_EQ(s->bars.size(), shown);
        // The bar centres lie on one circle of radius 140.5 mm, which is half the diameter less
        // cover, tie and half a bar.
        for (const auto& b : s->bars) EXPECT_NEAR(std::hypot(b[0], b[1]), 200.0 - 59.5, 1e-9);
        EXPECT_EQ(s->lines[0], std::to_string(shown) + "D19 · spiral/sengkang Ø10-150 · selimut 40 mm");
        EXPECT_EQ(s->lines.back(), "Check Design: tulangan ini diperiksa");
        EXPECT_EQ(s->title, "Kolom bulat 400×400");
        EXPECT_TRUE(s->circular);
    }
    // The same function with a rectangle: 450 is not above 1.25·400, so the automatic role leads
    // to a column with its default 12 bars.
    const auto col = rebar_sketch(shape::Rect{400, 450}, Role::Auto, Rebar{}, true);
    ASSERT_TRUE(col);
    EXPECT_EQ(col->title, "Kolom 400×450");
    EXPECT_EQ(col->bars.size(), 12u);
    EXPECT_EQ(col->lines[0], "12D19 · sengkang Ø10-150 · selimut 40 mm");
}

TEST(DefineSketch, HugeStoredCountsDrawABoundedSketch) {
    Rebar r;
    r.beam_bars = {4000000000u, 2, 2, 3};  // a hand-edited file
    r.col_bars = 4000000000u;
    // With the automatic role these shapes lead to the beam, the column and the circular layout,
    // so the limit is tested on all three paths.
    for (const Shape& sh : {Shape{shape::Rect{300, 500}}, Shape{shape::Rect{400, 400}}, Shape{shape::Circle{400}}}) {
        const auto s = rebar_sketch(sh, Role::Auto, r, true);
        ASSERT_TRUE(s);
        // The limit applies to the bars drawn. One entry for each of four billion bars would
        // exhaust memory, so the drawing is cut short while the label still gives the stored
        // number.
        EXPECT_LE(s->bars.size(), 2000u);
        EXPECT_NE(s->lines[0].find("4000000000D19"), std::string::npos) << s->lines[0];  // the stored count is told
    }
}

TEST(DefineSketch, PropertyTexts) {
    // From 100 000 on, the value is written with an exponent and three decimals, below that with
    // two fixed decimals. 99999.994 lies just under the limit and must not change form through
    // rounding.
    EXPECT_EQ(property_value_text(123456, "cm⁴"), "1.235e5 cm⁴");
    EXPECT_EQ(property_value_text(99999.994, "cm⁴"), "99999.99 cm⁴");
    EXPECT_DOUBLE_EQ(radius_of_gyration_cm(1.0, 0.0), 0.0);
    SectionProps zero;
    // An inertia without area would make the radius √(I/A) infinite. Both radius cells must show
    // 0.00 instead.
    zero.i33 = 1e-4;
    const auto z = section_property_cells(zero);
    EXPECT_EQ(z[6].value, "0.00 cm");
    EXPECT_EQ(z[7].value, "0.00 cm");
    // 300 × 500: A 1500 cm², I33 = 30·50³/12 = 312 500 cm⁴, r33 = 50/√12 = 14.43 cm
    const auto c = section_property_cells(section_props(rect("R", 0)));
    EXPECT_EQ(std::string(c[0].label), "A");
    EXPECT_EQ(c[0].value, "1500.00 cm²");
    EXPECT_EQ(c[2].value, "3.125e5 cm⁴");
    EXPECT_EQ(c[6].value, "14.43 cm");
    EXPECT_EQ(c[7].value, "8.66 cm");  // 30/√12
}

}  // namespace
}  // namespace tavik
