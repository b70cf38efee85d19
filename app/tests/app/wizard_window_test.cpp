// The structure wizard window's rules without a window: a kind click, Generate and Cancel, the
// preview's rebuild, camera, supports and counts, and the form's rules (row tables, a roof-truss
// material pick, the automatic sizes written back, wall presets and covering texts).
#include "app/wizard_window.hpp"
#include "app/app.hpp"

#include "app/window_table.hpp"
#include "base/paint.hpp"
#include "base/text.hpp"
#include "fixtures/app_fixture.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace tavik;
using namespace tavik::fixture;
using K = StructureKind;

// Section names are compared byte for byte and join their dimensions with U+00D7. A plain letter x
// in an expected name would fail the match.
const std::string X = "\u00d7";

// Each call builds a fresh App around the two-storey fixture, so a test can change the model and
// the wizard without affecting the next one.
App small_app() { return app_with(two_storey()); }

// Sets the kind and loads its defaults directly instead of through pick_wizard_kind, which does
// nothing when the kind is already selected. A test then starts from the defaults whatever was
// selected before.
void select(App& app, K kind) {
    app.win.wizard.wizard_kind = kind;
    wizard_defaults(app.win.wizard.wizard, kind);
}

// Reads the texts through form_label, so the result follows the language set at the moment of the
// call. Call set_english before it, not after.
std::vector<std::string> labels(std::span<const FormRow> rows) {
    std::vector<std::string> out;
    for (const FormRow& r : rows) out.push_back(form_label(r));
    return out;
}

}  // namespace

// ---------------------------------------------------------------- the window

// The window opens 1100 points wide (8 of padding each side); a separator takes 6 + 1 + 6.
TEST(WizardWindow, TheFormTakesTheBandTheOtherColumnsLeave) {
    struct Case {
        float window;
        float form;
    };
    // The 26 is two separators of 13. At a window of 900 the rest would be 884 - 656 = 228, below
    // the form's least of 380, so there the three columns together are wider than the window.
    const Case cases[] = {
        {1100, 1084 - 270 - 360 - 26},  // 428
        {1180, 1164 - 270 - 360 - 26},  // the widest the window gets
        {900, 380},                     // narrower: the form keeps its least and scrolls
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const WizardColumns cols = wizard_columns(c.window - 16, 13);
        EXPECT_FLOAT_EQ(cols.form, c.form);
        EXPECT_FLOAT_EQ(cols.kinds, 270);
        EXPECT_FLOAT_EQ(cols.preview, 360);
    }
    // At its opening width the window must leave the form above its least width: 428 against 380.
    // Widening either fixed column by 48 or more would break this.
    EXPECT_GT(wizard_columns(1100 - 16, 13).form, 380);
}

TEST(WizardWindow, KindClickKeepsEditsOnTheSelectedKindAndResetsOnAnother) {
    Sandbox box;
    App app = small_app();
    WizardWindow& w = app.win.wizard;
    // These edits cover different kinds of state: a parameter that the defaults overwrite, a flag
    // that survives a change of kind, and a file name held in the window beside the parameters,
    // which has to be cleared separately from them.
    w.wizard.spans_x = "5; 5";
    w.wizard.keep_definitions = false;
    w.wizard_dxf_name = "plan.dxf";
    w.wizard.dxf_text = "0\nEOF\n";
    // The false result relies on a new window starting with ConcreteBuilding selected.
    EXPECT_FALSE(pick_wizard_kind(w, K::ConcreteBuilding));  // the selected card: nothing
    EXPECT_EQ(w.wizard.spans_x, "5; 5");
    EXPECT_EQ(w.wizard_dxf_name, "plan.dxf");

    EXPECT_TRUE(pick_wizard_kind(w, K::DxfImport));
    EXPECT_EQ(w.wizard_kind, K::DxfImport);
    EXPECT_TRUE(w.wizard.dxf_text.empty());
    EXPECT_TRUE(w.wizard_dxf_name.empty());  // the name goes with the text
    // Coming back does not bring back the "5; 5" typed earlier. The edits of a kind are not
    // remembered, so leaving it and returning gives its defaults.
    EXPECT_TRUE(pick_wizard_kind(w, K::ConcreteBuilding));
    EXPECT_EQ(w.wizard.spans_x, "6; 6; 6");   // the defaults again
    EXPECT_FALSE(w.wizard.keep_definitions);  // kept through both changes
}

TEST(WizardWindow, GenerateReplacesTheModelClosesAndNotifies) {
    Sandbox box;
    App app = small_app();
    app.win.wizard.open = true;
    // The selection, the active load case and the fitted cameras belong to the old model. After
    // the replacement their indices could name other objects or lie past the end of a list. Each
    // is moved off its reset value here so that the checks below can see the reset happen.
    app.ws.selection.joints = {0, 1};
    app.ws.load_display.active_case = 2;
    for (View& v : app.ws.views) v.fit_pending = false;
    app.win.wizard.wizard.refine_sizes = false;
    app.win.wizard.wizard.origin_x = 7.5;  // hidden with add_to_model off, still handed over
    const WizardParams before = app.win.wizard.wizard;
    const std::size_t undo = app.doc.history.undo_stack.size();

    // The request goes through after_window, so closing the window and notifying are tested along
    // with the generation. The lambda is called on the spot and only fills in the request record.
    after_window(app, WindowId::Wizard, true, [] {
        WindowRequests r;
        r.wizard.generate = true;
        return r;
    }());
    EXPECT_FALSE(app.win.wizard.open);
    // Replacing the whole model is a single undo step, so one undo is enough to take a Generate
    // back.
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo + 1);
    // The count comes from the wizard's defaults and not from the two-storey fixture: three X
    // spans make 4 grid lines, two Y spans make 3, and four storeys with the base make 5 levels,
    // so 4 × 3 × 5 = 60.
    EXPECT_EQ(app.doc.project.joints.size(), 60u);  // 4 × 3 grid lines × 5 levels
    EXPECT_TRUE(app.ws.selection.joints.empty());
    EXPECT_EQ(app.ws.load_display.active_case, 0u);
    for (const View& v : app.ws.views) EXPECT_TRUE(v.fit_pending);
    const std::vector<std::string> n = notification_texts(app);
    // An ASSERT, because the next lines index the list and would read past its end if no
    // notification had been posted.
    ASSERT_EQ(n.size(), 1u);
    // rfind with position 0 can match only at the very start, so this is a prefix test. The text
    // after the first sentence is left free.
    EXPECT_EQ(n[0].rfind("Model dibuat. ", 0), 0u) << n[0];
    EXPECT_EQ(n[0].find("Ukuran"), std::string::npos);  // sizing off: no loop sentence
    // the window's record is never changed by Generate
    EXPECT_EQ(app.win.wizard.wizard.origin_x, 7.5);
    // refine_now stays false in the window's record whether or not the sizing loop runs; the test
    // with sizing on checks the same flag.
    EXPECT_FALSE(app.win.wizard.wizard.refine_now);
    EXPECT_EQ(app.win.wizard.wizard.spans_x, before.spans_x);

    // English
    set_english(true);
    app.win.wizard.open = true;
    // The result is false although the model was generated, so it must not be read as a failure.
    // Failures are reported through the session's message.
    EXPECT_FALSE(apply_wizard_requests(app, {.generate = true}));
    EXPECT_EQ(notification_texts(app).back().rfind("Model generated. ", 0), 0u);
}

TEST(WizardWindow, GenerateWithSizingOnRunsTheLoopOnASmallBuilding) {
    Sandbox box;
    App app = small_app();
    WizardParams& w = app.win.wizard.wizard;
    // One 4 m bay each way and one 3 m storey, without seismic, wind or wall load, keep the model
    // that the sizing loop has to work on small enough for a unit test.
    w.spans_x = "4";
    w.spans_y = "4";
    w.storey_heights = "3";
    w.seismic = w.wind = false;
    w.wall_load = 0.0;
    w.refine_sizes = true;
    app.win.wizard.open = true;
    EXPECT_FALSE(apply_wizard_requests(app, {.generate = true}));
    const std::string note = notification_texts(app).back();
    // Looks only for the sizing sentence, not for its numbers, which depend on how the loop ends.
    // The space before the word places it after the first sentence of the note.
    EXPECT_NE(note.find(" Ukuran "), std::string::npos) << note;
    EXPECT_FALSE(w.refine_now);
}

TEST(WizardWindow, FailingGenerateKeepsTheWindowOpenWithTheWizardMessage) {
    Sandbox box;
    App app = small_app();
    select(app, K::ContinuousBeam);
    // No number can be read from this text, so there is no span to build from. A list with at
    // least one readable entry is accepted instead, as the preview test shows with "5,x".
    app.win.wizard.wizard.spans_x = "abc";
    app.win.wizard.open = true;
    const std::size_t joints = app.doc.project.joints.size();
    const std::size_t undo = app.doc.history.undo_stack.size();
    after_window(app, WindowId::Wizard, true, [] {
        WindowRequests r;
        r.wizard.generate = true;
        return r;
    }());
    EXPECT_TRUE(app.win.wizard.open);
    // An ASSERT, since the two checks after it dereference the optional message.
    ASSERT_TRUE(app.session.message.has_value());
    EXPECT_EQ(app.session.message->title, "Wizard");
    EXPECT_EQ(app.session.message->body, "Bentang tidak valid");
    EXPECT_EQ(app.doc.project.joints.size(), joints);
    // The undo list grows although the joint count is the same, so the first undo after a failed
    // Generate takes back this empty step and not the user's previous edit.
    EXPECT_EQ(app.doc.history.undo_stack.size(), undo + 1);  // the checkpoint stays
    EXPECT_EQ(app.win.wizard.wizard.spans_x, "abc");

    // Cancel and the close control close it, keeping everything
    after_window(app, WindowId::Wizard, true, [] {
        WindowRequests r;
        r.wizard.cancel = true;
        return r;
    }());
    EXPECT_FALSE(app.win.wizard.open);
    EXPECT_EQ(app.win.wizard.wizard_kind, K::ContinuousBeam);
    EXPECT_EQ(app.win.wizard.wizard.spans_x, "abc");
}

// ---------------------------------------------------------------- the preview

TEST(WizardPreview, RebuildsOnlyOnAChangeAndShowsTheGeneratorText) {
    // A bare window is enough here. The preview is built from the wizard's own parameters, so no
    // App, document or undo history takes part.
    WizardWindow w;
    // The second argument tells whether the form has changed. With no preview stored yet, even
    // false leads to a build, so the first frame has something to draw.
    EXPECT_TRUE(wizard_preview_rebuild(w, false));  // none yet
    ASSERT_TRUE(w.wizard_preview.has_value());
    // 4 × 3 × 5 joints; 12 × 4 columns + (3·3 + 4·2) × 4 beams + 17 tie beams; 6 × 4 slabs
    EXPECT_EQ(preview_counts_line(*w.wizard_preview), "Joint: 60 · Elemen: 133 · area: 24");
    EXPECT_EQ(w.wizard_preview_message.find("Ukuran"), std::string::npos);  // never the sizing loop
    EXPECT_FALSE(w.wizard_preview->joints.empty());

    w.wizard.origin_x = 3.0;  // placement only: the window reports no change
    const Project* shown = &*w.wizard_preview;
    // Once a preview exists, the changed origin alone triggers nothing. The caller has to pass
    // true for a change that the picture should show.
    EXPECT_FALSE(wizard_preview_rebuild(w, false));
    EXPECT_EQ(&*w.wizard_preview, shown);
    EXPECT_EQ(w.wizard_preview->joints.size(), 60u);

    w.wizard_kind = K::ContinuousBeam;
    wizard_defaults(w.wizard, K::ContinuousBeam);
    // The x is not a number and is dropped, which leaves one span of 5. A continuous beam with one
    // span has two joints.
    w.wizard.spans_x = "5,x";  // still a list: rebuilt
    EXPECT_TRUE(wizard_preview_rebuild(w, true));
    EXPECT_EQ(w.wizard_preview->joints.size(), 2u);
    w.wizard.spans_x = "x";
    // A rebuild that fails still returns true and swaps the old preview for an empty one. The
    // previous beam is therefore not left on screen beside the error text.
    EXPECT_TRUE(wizard_preview_rebuild(w, true));
    EXPECT_EQ(w.wizard_preview_message, "Bentang tidak valid");
    EXPECT_TRUE(w.wizard_preview->frames.empty());
    EXPECT_EQ(preview_counts_line(*w.wizard_preview).rfind("Joint: 0 · Elemen: 0", 0), 0u);

    set_english(true);
    Project p;
    // With no areas the line ends after the elements; compare the building above, whose line goes
    // on with its 24 areas.
    EXPECT_EQ(preview_counts_line(p), "Joint: 0 · Elements: 0");
    // The language is shared by the whole process, so it is set back for the tests that run after
    // this one.
    set_english(false);
}

TEST(WizardPreview, CameraLeavesOutWhatIsBehindItAndSpringsAreSupports) {
    WizardWindow w;
    wizard_preview_rebuild(w, true);
    const Camera c = wizard_preview_camera(*w.wizard_preview, ScreenRect{0, 0, 360, 340});
    // every joint of the fitted building projects inside the area
    for (const PJoint& j : w.wizard_preview->joints) {
        const auto s = project_point(c, j.pos);
        // A point that cannot be projected gives an empty optional, so this has to stop the test
        // before the coordinates are read.
        ASSERT_TRUE(s.has_value());
        EXPECT_GE(s->x, 0.0f);
        EXPECT_LE(s->x, 360.0f);
        EXPECT_GE(s->y, 0.0f);
        EXPECT_LE(s->y, 340.0f);
    }
    // The preview is a perspective view whose focal length follows the height of the area: 340 /
    // 0.84559 is about 402.1. The width of 360 does not enter.
    EXPECT_FALSE(c.ortho);
    // the focal length is max(340, 50) / (2 tan 0.4)
    EXPECT_NEAR(c.focal, 340.0 / 0.8455864374763236, 1e-9);
    // The test points lie on the view axis through the eye, so the factor on forward is their
    // depth: -1 is behind the eye, and 0.04 and 0.06 lie on either side of the 0.05 limit.
    const Vec3 eye = eye_of(c);
    EXPECT_FALSE(project_point(c, eye - c.forward).has_value());         // behind the eye
    EXPECT_FALSE(project_point(c, eye + 0.04 * c.forward).has_value());  // nearer than 0.05 m
    EXPECT_TRUE(project_point(c, eye + 0.06 * c.forward).has_value());

    // Each joint differs from a default one in a single direction. One spring or one restraint is
    // enough to count as a support, and a joint with neither does not.
    PJoint free_joint, spring, fixed;
    spring.spring[2] = 1000.0;
    fixed.restraint[0] = true;
    EXPECT_FALSE(preview_support(free_joint));
    EXPECT_TRUE(preview_support(spring));
    EXPECT_TRUE(preview_support(fixed));
    PFrame truss, beam;
    truss.truss = true;
    EXPECT_EQ(preview_member_rgb(truss), (std::array<std::uint8_t, 3>{180, 140, 255}));
    EXPECT_EQ(preview_member_rgb(beam), (std::array<std::uint8_t, 3>{98, 160, 230}));
}

// ---------------------------------------------------------------- the form's rules

TEST(WizardForm, RowTablesByKindInEitherLanguage) {
    set_english(true);
    EXPECT_EQ(labels(wizard_kind_rows(K::PlaneTruss)),
              (std::vector<std::string>{"Span (m)", "Height (m)", "Panels", "Truss type"}));
    EXPECT_EQ(labels(wizard_kind_rows(K::DoubleLayerGrid)),
              (std::vector<std::string>{"Length Lx (m)", "Width Ly (m)", "Depth (m)", "Divisions X", "Divisions Y"}));
    EXPECT_EQ(labels(wizard_tank_rows())[2], "γ cairan (kN/m³)");  // one text for both
    EXPECT_EQ(labels(wizard_section_rows(K::TaperedTower, true)),
              (std::vector<std::string>{"Leg section", "Brace section"}));
    EXPECT_EQ(std::string(form_label(wizard_base_support())), "Base support");
    // the choice texts stay as stored
    EXPECT_EQ(std::string(wizard_kind_rows(K::PlaneTruss)[3].choices[0]), "Pratt");
    set_english(false);
    EXPECT_EQ(labels(wizard_kind_rows(K::PlaneTruss))[0], "Bentang (m)");

    // the house shows the building
    EXPECT_EQ(wizard_form_kind(K::TypicalHouse), K::ConcreteBuilding);
    EXPECT_EQ(wizard_form_kind(K::RibbedDome), K::RibbedDome);
    // where each group appears
    EXPECT_FALSE(wizard_base_support_row(K::SingleBeam));
    EXPECT_FALSE(wizard_base_support_row(K::RoofTruss));
    EXPECT_FALSE(wizard_base_support_row(K::HorizontalTank));
    EXPECT_TRUE(wizard_base_support_row(K::VerticalTank));
    // The second argument takes the section rows away from the concrete building, which lists two
    // of them when it is false. The tapered tower above keeps its two rows even when it is true.
    EXPECT_TRUE(wizard_section_rows(K::ConcreteBuilding, true).empty());
    EXPECT_EQ(wizard_section_rows(K::ConcreteBuilding, false).size(), 2u);
    EXPECT_TRUE(wizard_load_rows(K::RoofTruss).empty());
    // The row is an optional, so a kind without lateral load gives an empty one. The two truss
    // kinds differ here: the plane truss has the row and the roof truss does not.
    EXPECT_TRUE(wizard_lateral_row(K::PlaneTruss).has_value());
    EXPECT_TRUE(wizard_lateral_row(K::PrismaticTower).has_value());
    EXPECT_FALSE(wizard_lateral_row(K::RibbedDome).has_value());
    EXPECT_FALSE(wizard_lateral_row(K::RoofTruss).has_value());

    // the clamps of the whole-number rows
    const auto count_of = [](std::span<const FormRow> rows, const std::string& label) {
        // Rows are found by their shown label, so this works only while the language matches the
        // labels passed in; Indonesian was set further up.
        for (const FormRow& r : rows)
            if (form_label(r) == label) return std::pair{r.lo, r.hi};
        // A missing label gives {0, 0}, which matches none of the expected ranges and so fails the
        // check. The type is spelled out because each return of a lambda without a declared return
        // type must have the same type.
        return std::pair<std::size_t, std::size_t>{0, 0};
    };
    EXPECT_EQ(count_of(wizard_kind_rows(K::ConcreteStair), "Jumlah optrede"),
              (std::pair<std::size_t, std::size_t>{4, 40}));
    EXPECT_EQ(count_of(wizard_kind_rows(K::BeamGrid), "Jumlah bagi X"), (std::pair<std::size_t, std::size_t>{1, 200}));
    // the stair's landing and the base-support row edit one field
    const FormRow& landing = wizard_kind_rows(K::ConcreteStair).back();
    // The landing is taken as the last row of the stair. If another row is ever added after it,
    // this check on the id fails first and points to the cause.
    EXPECT_EQ(std::string(landing.id), "Bordes");
    EXPECT_EQ(landing.index, wizard_base_support().index);
}

TEST(WizardForm, RoofTrussMaterialPickWritesThrough) {
    WizardParams w = wizard_defaults_of(K::RoofTruss);
    // Material 0 is what the roof truss defaults to, so this pick reports no change and leaves the
    // sections and the purlin spacing alone.
    EXPECT_FALSE(pick_truss_material(w, 0));  // the material already selected
    EXPECT_EQ(w.beam_section, "Kayu 8/12");
    EXPECT_EQ(w.purlin_spacing, 1.2);

    struct Case {
        std::size_t variant, material;
        std::string beam, brace;
        double purlin;
        std::size_t variant_after;
    };
    // Each row gives the variant before and the material picked, then what the pick writes.
    // Material 1 sets the purlin spacing to 0 and turns variants 0 and 1 into 2, while 3 stays 3.
    // Material 2 keeps variant 0 and the spacing of 1.2.
    const Case cases[] = {
        {0, 1, "C75.75 (baja ringan)", "C75.75 (baja ringan)", 0.0, 2},
        {1, 1, "C75.75 (baja ringan)", "C75.75 (baja ringan)", 0.0, 2},
        {3, 1, "C75.75 (baja ringan)", "C75.75 (baja ringan)", 0.0, 3},
        {0, 2, "WF 150" + X + "75" + X + "5" + X + "7", "L 50" + X + "50" + X + "5", 1.2, 0},
    };
    for (const Case& c : cases) {
        // New defaults for each case, because a pick writes several fields at once and would
        // otherwise carry them into the next row.
        WizardParams t = wizard_defaults_of(K::RoofTruss);
        t.variant = c.variant;
        EXPECT_TRUE(pick_truss_material(t, c.material));
        EXPECT_EQ(t.beam_section, c.beam);
        EXPECT_EQ(t.brace_section, c.brace);
        EXPECT_EQ(t.purlin_spacing, c.purlin);
        EXPECT_EQ(t.variant, c.variant_after);
        EXPECT_EQ(t.truss_material, c.material);
    }
    // Material 1 wrote a spacing of 0, so the way back has to write 1.2 again along with both
    // timber sections. Changing only the material index would leave the steel names behind.
    WizardParams back = wizard_defaults_of(K::RoofTruss);
    pick_truss_material(back, 1);
    EXPECT_TRUE(pick_truss_material(back, 0));
    EXPECT_EQ(back.beam_section, "Kayu 8/12");
    EXPECT_EQ(back.brace_section, "Kayu 6/12");
    EXPECT_EQ(back.purlin_spacing, 1.2);
}

TEST(WizardForm, ChoiceTextsAndWallPresets) {
    // The listed coverings have indices 0 to 9. Index 10 and those past it show the entry for
    // manual input instead of reading beyond the list.
    EXPECT_EQ(covering_shown(10), "Lainnya (isi manual)");
    EXPECT_EQ(covering_shown(25), "Lainnya (isi manual)");
    EXPECT_EQ(covering_choice_text(1), "Genteng beton + reng + usuk (0.60)");
    EXPECT_EQ(k_listed_coverings, 10u);
    // An index past the end falls back to the last entry: of 3 choices, 7 becomes 3 - 1 = 2. An
    // index inside the list, such as 1, comes back unchanged.
    EXPECT_EQ(shown_index(7, 3), 2u);
    EXPECT_EQ(shown_index(1, 3), 1u);
    EXPECT_EQ(rotation_text(270.0), "270°");

    struct Case {
        double load;
        std::string shown;
    };
    // The shown name is found from the load value alone, so there is no separate preset choice
    // that could disagree with it. A load that fits no preset, such as 1.25, reads as manual.
    const Case cases[] = {{0.0, "Tidak ada"},
                          {2.5000001, "Bata merah ½ batu (PPPURG 2,50 kN/m²)"},
                          {1.25, "Manual"},
                          {0.5, "Partisi gypsum (±0,50)"}};
    for (const Case& c : cases) EXPECT_EQ(wall_preset_shown(c.load), c.shown) << c.load;
    set_english(true);
    // The number inside the name follows the language too: a decimal point in English and a comma
    // in Indonesian.
    EXPECT_EQ(wall_preset_shown(2.5), "Half-brick clay wall (PPPURG 2.50 kN/m²)");
    EXPECT_EQ(wall_preset_shown(0.0), "None");
    set_english(false);
    // The match allows a small difference. A load off by 0.0000001 still selects the preset, while
    // one off by 0.0001 does not.
    EXPECT_TRUE(wall_preset_selected(wall_presets()[1], 2.5000001));
    EXPECT_FALSE(wall_preset_selected(wall_presets()[1], 2.5001));
}

TEST(WizardForm, AutomaticSizesAreWrittenOnceThenStable) {
    WizardParams w = wizard_defaults_of(K::ConcreteBuilding);
    // The strengths and the optional bar are passed as plain values, so the sizing can be tested
    // without a project.
    const WizardSizingInputs in{25.0, 420.0, std::nullopt};
    const auto r = wizard_sizing(K::ConcreteBuilding, w, in);
    // The slab thickness comes from the clear span: 6000 - 250 = 5750 mm. Then 1.1 × 5750 / 45 =
    // 140.6, and rounding up to a multiple of 10 gives 150.
    ASSERT_TRUE(r.has_value());
    // spans 6 × 6, fy 420: beam 250 × 500; slab ⌈1.1·5750/45⌉₁₀ = 150
    EXPECT_TRUE(apply_sizing_suggestion(w, K::ConcreteBuilding, *r));
    EXPECT_EQ(w.beam_section, "B 250" + X + "500");
    EXPECT_EQ(w.column_section.rfind("K ", 0), 0u);
    EXPECT_EQ(w.slab_thickness, 150.0);
    // The result tells whether something was written. If an unchanged form gave true here, each
    // frame would count as an edit.
    EXPECT_FALSE(apply_sizing_suggestion(w, K::ConcreteBuilding, *r));  // the next frame: nothing
    EXPECT_EQ(sizing_heading(w, K::ConcreteBuilding),
              w.column_section + "  ·  " + w.beam_section + "  ·  pelat 150 mm");

    w.slab_thickness = 150.4;  // typed within 0.5 mm: kept
    EXPECT_FALSE(apply_sizing_suggestion(w, K::ConcreteBuilding, *r));
    EXPECT_EQ(w.slab_thickness, 150.4);
    w.slab_thickness = 151.0;  // further: replaced
    EXPECT_TRUE(apply_sizing_suggestion(w, K::ConcreteBuilding, *r));
    EXPECT_EQ(w.slab_thickness, 150.0);

    w.slabs = false;  // slabs off: the thickness is never written, the heading has no slab
    w.slab_thickness = 90.0;
    // A beam name that no sizing would suggest guarantees that there is something to write. The
    // true below then comes from the section names, while the thickness of 90 stays.
    w.beam_section = "B 1" + X + "1";
    const auto r2 = wizard_sizing(K::ConcreteBuilding, w, in);
    ASSERT_TRUE(r2.has_value());
    EXPECT_TRUE(apply_sizing_suggestion(w, K::ConcreteBuilding, *r2));
    EXPECT_EQ(w.slab_thickness, 90.0);
    EXPECT_EQ(sizing_heading(w, K::ConcreteBuilding).find("pelat"), std::string::npos);

    WizardParams f = wizard_defaults_of(K::PlanarFrame);  // only the two names
    // A marker value: it has to survive while the suggestion writes the beam and column names.
    f.slab_thickness = 90.0;
    const auto rf = wizard_sizing(K::PlanarFrame, f, in);
    ASSERT_TRUE(rf.has_value());
    EXPECT_TRUE(apply_sizing_suggestion(f, K::PlanarFrame, *rf));
    EXPECT_EQ(f.slab_thickness, 90.0);
    EXPECT_EQ(f.beam_section, "B 250" + X + "500");

    WizardParams none = wizard_defaults_of(K::ConcreteBuilding);  // no bays: nothing suggested
    none.spans_x = "x";
    EXPECT_FALSE(wizard_sizing(K::ConcreteBuilding, none, in).has_value());

    // the inputs from the project: the first concrete grade, fy and the bar of a special frame
    Project p = new_project();
    const WizardSizingInputs from = wizard_sizing_inputs(p);
    EXPECT_EQ(from.fy, p.design.fy_main);
    ASSERT_TRUE(from.db.has_value());
    EXPECT_EQ(*from.db, p.design.d_beam);
    // The new project's own ductility setting passes the bar diameter on, as checked just above.
    // With 1 the optional stays empty, and the sizing then runs without a bar.
    p.design.ductility = 1;
    EXPECT_FALSE(wizard_sizing_inputs(p).db.has_value());
}

// ---------------------------------------------------------------- the form's layout

// The grid of a form column: the input column holds the 200-point boxes, the labels take the
// rest up to 280; below a 110-point label column, one column with labels above their inputs.
TEST(WizardFormLayout, ColumnsFromTheWidth) {
    struct Case {
        float width;
        bool stacked;
        float label, input;
    };
    // The label gets what is left after the gap of 10 and the input of 200. At 494 that would be
    // 284, so the label stops at 280 and the input takes the spare 4. At 320 it is exactly 110; at
    // 319 it would be 109, so the form stacks and both take the full width.
    const Case cases[] = {
        {414, false, 414 - 10 - 200, 200},  // the 1100-point window, its scroll bar shown
        {494, false, 280, 494 - 10 - 280},  // the widest window: labels at their most
        {320, false, 110, 200},             // the narrowest beside each other
        {319, true, 319, 319},
        {60, true, 60, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        const FormLayout lay = wizard_form_layout(c.width, 10);
        EXPECT_EQ(lay.stacked, c.stacked);
        EXPECT_FLOAT_EQ(lay.width, c.width);
        EXPECT_FLOAT_EQ(lay.label, c.label);
        EXPECT_FLOAT_EQ(lay.input, c.input);
    }
}

TEST(WizardFormLayout, InputsBesideTheirLabelsWhileTheyFitTheColumn) {
    const FormLayout beside = wizard_form_layout(414, 10);  // input column 200
    // At 300 the label would get 300 - 10 - 200 = 90, below 110, so this layout is stacked.
    const FormLayout stacked = wizard_form_layout(300, 10);
    struct Case {
        const char* name;
        // A reference member. The last row of the table binds it to a temporary, which brace
        // initialisation keeps alive for as long as the table itself.
        const FormLayout& lay;
        float own, need;
        InputPlace place;
    };
    // Beside its label an input takes the larger of own and need, cut to the column: 240 with a
    // need of 180 becomes 200. A need above 200 moves the input below the label instead, where the
    // full 414 is the limit, so 300 fits and 900 is cut to 414.
    const Case cases[] = {
        {"number field", beside, 150, 0, {false, 150}},
        {"box its text fits", beside, 0, 120, {false, 120}},
        {"wide box, short text", beside, 240, 180, {false, 200}},
        {"wide text", beside, 240, 300, {true, 300}},
        {"text wider than the form", beside, 240, 900, {true, 414}},
        {"stacked", stacked, 150, 0, {true, 150}},
        {"stacked, wide text", stacked, 240, 900, {true, 300}},
        {"unbounded", FormLayout{}, 260, 0, {false, 260}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InputPlace p = place_input(c.lay, c.own, c.need);
        EXPECT_EQ(p.below, c.place.below);
        EXPECT_FLOAT_EQ(p.width, c.place.width);
    }
}

// With the fixed-advance measure a character is 0.55 em: 5.5 points at 10 points.
TEST(WizardFormLayout, WrapBreaksAtSpacesAndCutsOnlyAWordWiderThanALine) {
    const paint::MeasureText m = paint::estimate_text_size;
    struct Case {
        const char* text;
        float chars;  // the line's width in characters
        std::vector<std::string> lines;
    };
    // Widths count characters, not bytes, which matters for × and ². In the second wrapped text
    // "Beban hidup" takes 11 of 12, and "(area) (kN/m²)" would take 14, so it is split again. In
    // "aaa bbb ccc" the first two words fill the 7 exactly and stay together.
    const Case cases[] = {
        {"Ukuran awal", 11, {"Ukuran awal"}},
        {"K 1  ·  B 2", 20, {"K 1  ·  B 2"}},  // a fitting text stays as it is
        {"Beban hidup (area) (kN/m²)", 12, {"Beban hidup", "(area)", "(kN/m²)"}},
        {"aaa bbb ccc", 7, {"aaa bbb", "ccc"}},
        {"   Tinggi parapet (m)", 12, {"   Tinggi", "   parapet", "   (m)"}},  // the indent on every line
        {"abcdefghij", 4, {"abcd", "efgh", "ij"}},
        {"××××× ×", 2, {"××", "××", "×", "×"}},  // cut between characters, never inside one
        {"", 5, {""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Turns characters into points at 5.5 each. The extra 0.01 keeps a line of exactly that
        // many characters from being broken by float rounding.
        EXPECT_EQ(wrap_form_text(c.text, c.chars * 5.5f + 0.01f, 10, false, m), c.lines);
    }
}

// At any text size from 8 to 22 points every line of the form's longest texts fits its column.
TEST(WizardFormLayout, WrappedLinesFitAtEveryTextSize) {
    const paint::MeasureText m = paint::estimate_text_size;
    const char* texts[] = {"Tinggi tumpuan dari tanah (m, untuk angin)",
                           "Otomatis dari bentang, jumlah lantai, dan beban",
                           "Lantai teratas menjadi balok ring tanpa pelat; beban kuda-kuda (D, Lr, R, angin "
                           "tekan/hisap) masuk sebagai reaksi. Ubah detail di Beban › Rangka & beban atap.",
                           "   Tinggi parapet (m, 0 = tidak ada)"};
    // Whole steps are exact in float, so the loop does reach 22. The widths are the least label
    // column, the input column and the full form in a window of 1100 points.
    for (float points = 8; points <= 22; points += 1)
        for (const float width : {110.0f, 200.0f, 414.0f})
            for (const char* t : texts) {
                SCOPED_TRACE(std::to_string(points) + " pt, " + std::to_string(width) + ": " + t);
                const std::vector<std::string> lines = wrap_form_text(t, width, points, false, m);
                // Spaces are left out of the comparison because a break drops them and an indent
                // is repeated on each line. The other characters must come back in their order.
                // The comma operator erases first and then returns the string.
                const auto letters = [](std::string s) { return std::erase(s, ' '), s; };
                std::string kept;
                for (const std::string& line : lines) {
                    EXPECT_LE(m(line, points, false).x, width) << line;
                    kept += letters(line);
                }
                EXPECT_EQ(kept, letters(t));  // nothing lost, nothing doubled
            }
}

TEST(WizardFormLayout, SizeHeadingBreaksBetweenItsParts) {
    const paint::MeasureText m = paint::estimate_text_size;
    WizardParams w = wizard_defaults_of(K::ConcreteBuilding);
    // The sizes are set by hand rather than by the sizing, so the character counts of the cases
    // below stay fixed.
    w.column_section = "K 450" + X + "450";
    w.beam_section = "B 250" + X + "500";
    w.slabs = true;
    w.slab_thickness = 150;
    const std::string heading = sizing_heading(w, K::ConcreteBuilding);
    ASSERT_EQ(heading, "K 450" + X + "450  ·  B 250" + X + "500  ·  pelat 150 mm");
    struct Case {
        float chars;
        std::vector<std::string> lines;
    };
    // The parts have 9, 9 and 12 characters and a separator has 5. The whole takes 9 + 5 + 9 + 5 +
    // 12 = 40, and the first two take 23. At 12 each part stands alone, and a separator at a break
    // is dropped. At 7 the parts themselves no longer fit and break at their spaces.
    const Case cases[] = {
        {40, {heading}},
        {23, {"K 450" + X + "450  ·  B 250" + X + "500", "pelat 150 mm"}},
        {12, {"K 450" + X + "450", "B 250" + X + "500", "pelat 150 mm"}},
        {7, {"K", "450" + X + "450", "B", "250" + X + "500", "pelat", "150 mm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chars);
        EXPECT_EQ(sizing_heading_lines(w, K::ConcreteBuilding, c.chars * 5.5f + 0.01f, 10, m), c.lines);
    }
}
