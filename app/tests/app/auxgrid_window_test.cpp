// The auxiliary-grid window: form defaults and its save and generate requests.
#include "app/auxgrid_window.hpp"
#include "app/app.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/auxgrid.hpp"
#include "project/undo.hpp"

#include "base/text.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tavik;
using namespace tavik::fixture;

// The first call finds both spacing texts empty and fills the whole form. The second finds "4" in
// the B field, so it must leave everything alone: the name "S" and the empty A text both survive.
// A guard that looked at one field alone would overwrite what the user has typed.
TEST(AuxForm, DefaultsOnlyWhenBothSpacingsAreEmpty) {
    App app;
    app.doc.project = two_section_project();
    app.win.aux_grid.aux_slab_type = 5;
    aux_grid_form_defaults(app.doc, app.win);
    EXPECT_EQ(app.win.aux_grid.aux_grid.name, "R");
    EXPECT_EQ(app.win.aux_grid.aux_grid.angle_deg, 30.0);
    EXPECT_EQ(app.win.aux_grid.aux_spacing_a, "6; 6; 6");
    EXPECT_EQ(app.win.aux_grid.aux_spacing_b, "5; 5");
    // Semicolons part the entries because the comma is the decimal mark: "3,6" is one height of
    // 3.6.
    EXPECT_EQ(app.win.aux_grid.aux_heights, "4; 3,6; 3,6");
    EXPECT_EQ(app.win.aux_grid.aux_grid.a, (std::vector<double>{6, 6, 6}));
    EXPECT_EQ(app.win.aux_grid.aux_grid.b, (std::vector<double>{5, 5}));
    EXPECT_EQ(app.win.aux_grid.aux_slab_type, std::optional<std::size_t>(5));  // no slab areas: left as it was
    EXPECT_EQ(app.win.aux_grid.aux_column_section, 0u);
    EXPECT_EQ(app.win.aux_grid.aux_beam_section, 1u);
    app.win.aux_grid.aux_spacing_a = "";
    app.win.aux_grid.aux_spacing_b = "4";
    app.win.aux_grid.aux_grid.name = "S";
    aux_grid_form_defaults(app.doc, app.win);
    EXPECT_EQ(app.win.aux_grid.aux_grid.name, "S");
    EXPECT_EQ(app.win.aux_grid.aux_spacing_a, "");
}

// Both flags go through one call, which may leave at most one undo step. Each row gets a fresh
// App, so neither the history nor the stored grids carry over.
TEST(AuxRequests, OneUndoableEdit) {
    struct Row {
        const char* what;
        bool save, generate;
        std::size_t undo;
        std::string status;
        std::size_t grids;
    };
    const std::vector<Row> rows = {
        {"nothing asked", false, false, 0, "", 0},
        {"save", true, false, 1, "Grid disimpan.", 1},
        {"generate", false, true, 1, "12 kolom, 17 balok, 6 pelat dibuat", 1},
        {"both", true, true, 1, "12 kolom, 17 balok, 6 pelat dibuat", 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        App app;
        app.doc.project = two_section_project();
        // These two joints supply the levels 0 and 4, hence the counts of a single storey: 12
        // columns, 4 × 2 + 3 × 3 = 17 beams and 3 × 2 = 6 slabs. At (100, 100) they stand well
        // clear of the 18 × 10 grid.
        PJoint j;
        j.pos = {100, 100, 0};
        app.doc.project.joints.push_back(j);
        j.pos.z = 4;
        app.doc.project.joints.push_back(j);
        const Project before = app.doc.project;
        // An analysis and the Results view are set up first, so that their loss after the edit can
        // be seen.
        app.results.analysis = AnalysisOutput{};
        app.ws.view_mode = ViewMode::Results;
        aux_grid_form_defaults(app.doc, app.win);
        app.win.aux_grid.aux_slab_type = 0;
        serve_aux_grid_requests(app.doc, app.results, app.ws, app.win, r.save, r.generate);
        EXPECT_EQ(app.doc.history.undo_stack.size(), r.undo);
        EXPECT_EQ(app.win.aux_grid.aux_status, r.status);
        EXPECT_EQ(app.doc.project.aux_grids.size(), r.grids);
        // The outcome is reported in the window's own status text, not as a notification.
        EXPECT_TRUE(app.session.notifications.empty());
        // The row without a request has no undo step to take back, and its results are not
        // checked.
        if (r.undo == 0) continue;
        EXPECT_FALSE(app.results.analysis.has_value());
        EXPECT_EQ(app.ws.view_mode, ViewMode::Model);
        // One undo must remove the generated joints, frames and areas together with the stored
        // grid.
        undo(app);
        EXPECT_EQ(app.doc.project.joints.size(), before.joints.size());
        EXPECT_TRUE(app.doc.project.frames.empty());
        EXPECT_TRUE(app.doc.project.areas.empty());
        EXPECT_TRUE(app.doc.project.aux_grids.empty());
    }
}

TEST(AuxForm, DefaultGridOnAnEmptyModel) {
    // 4 × 3 points (u = 0, 6, 12, 18; v = 0, 5, 10) over the storeys 0, 4, 7.6, 11.2:
    // 12 fixed bases, 12 columns a storey (36), per level 4 × 2 beams along the rows and
    // 3 × 3 across them (17, 51 in all) and 3 × 2 slabs (6, 18 in all).
    App app;
    app.doc.project.sections.push_back(rect_section("K", 400, 400));
    app.doc.project.slab_types.push_back({"S120", 0, 120.0});
    aux_grid_form_defaults(app.doc, app.win);
    aux_grid_read_lists(app.win.aux_grid);
    // Spacings lie between grid lines, so three of them give 4 positions and two give 3.
    EXPECT_EQ(aux_points_text(app.win.aux_grid), "Titik grid: 4 × 3");
    app.win.aux_grid.aux_slab_type = 0;
    serve_aux_grid_requests(app.doc, app.results, app.ws, app.win, false, true);
    EXPECT_EQ(app.win.aux_grid.aux_status, "36 kolom, 51 balok, 18 pelat dibuat");
    std::size_t fixed = 0;
    for (const auto& j : app.doc.project.joints)
        if (j.pos.z == 0.0 && std::all_of(j.restraint.begin(), j.restraint.end(), [](bool r) { return r; })) ++fixed;
    EXPECT_EQ(fixed, 12u);
    // The same request again finds each member in place: it makes nothing new, and the stored grid
    // is not added a second time.
    serve_aux_grid_requests(app.doc, app.results, app.ws, app.win, false, true);
    EXPECT_EQ(app.win.aux_grid.aux_status, "0 kolom, 0 balok, 0 pelat dibuat");
    EXPECT_EQ(app.doc.project.areas.size(), 18u);
    EXPECT_EQ(app.doc.project.aux_grids.size(), 1u);
}

TEST(AuxForm, ListsPointCountAndSlabChoice) {
    App app;
    app.win.aux_grid.aux_spacing_a = "0; 6; 12";
    app.win.aux_grid.aux_spacing_b = "";
    // On a radial grid the A entries are the radii themselves, so "0; 6; 12" counts 3 and not 4.
    app.win.aux_grid.aux_grid.radial = true;
    aux_grid_read_lists(app.win.aux_grid);
    EXPECT_EQ(aux_points_text(app.win.aux_grid), "Titik grid: 3 × 1");  // one ray
    app.win.aux_grid.aux_spacing_a = "";
    aux_grid_read_lists(app.win.aux_grid);
    // The language is not part of the App, so it is set back before the Indonesian text at the end
    // is compared.
    set_english(true);
    EXPECT_EQ(aux_points_text(app.win.aux_grid), "Grid points: 0 × 0");  // a radial grid without radii has no rows
    EXPECT_EQ(aux_slab_text(app.doc, app.win), "(no slab)");
    set_english(false);
    app.doc.project.slab_types.push_back({"W", 0, 200.0, AreaKind::Wall});
    app.doc.project.slab_types.push_back({"S", 0, 120.0, AreaKind::Slab});
    // The choices are indices into slab_types, not positions in the filtered list: the wall at 0
    // is left out and the slab keeps its 1.
    EXPECT_EQ(aux_slab_choices(app.doc.project), std::vector<std::size_t>{1});
    app.win.aux_grid.aux_slab_type = 1;
    EXPECT_EQ(aux_slab_text(app.doc, app.win), "S");
    app.win.aux_grid.aux_slab_type = 7;  // beyond the list
    EXPECT_EQ(aux_slab_text(app.doc, app.win), "(tanpa pelat)");
}
