// The auxiliary-grid window: form defaults and its save and generate requests.
#include "app/auxgrid_window.hpp"

#include "fixtures/project_fixture.hpp"
#include "project/auxgrid.hpp"

#include <gtest/gtest.h>

using namespace tavik;
using namespace tavik::fixture;

TEST(AuxForm, DefaultsOnlyWhenBothSpacingsAreEmpty) {
    App app;
    app.project = two_section_project();
    app.aux_slab_type = 5;
    aux_grid_form_defaults(app);
    EXPECT_EQ(app.aux_grid.name, "R");
    EXPECT_EQ(app.aux_grid.angle_deg, 30.0);
    EXPECT_EQ(app.aux_spacing_a, "6; 6; 6");
    EXPECT_EQ(app.aux_spacing_b, "5; 5");
    EXPECT_EQ(app.aux_heights, "4; 3,6; 3,6");
    EXPECT_EQ(app.aux_grid.a, (std::vector<double>{6, 6, 6}));
    EXPECT_EQ(app.aux_grid.b, (std::vector<double>{5, 5}));
    EXPECT_EQ(app.aux_slab_type, std::optional<std::size_t>(5));  // no slab areas: left as it was
    EXPECT_EQ(app.aux_column_section, 0u);
    EXPECT_EQ(app.aux_beam_section, 1u);
    app.aux_spacing_a = "";
    app.aux_spacing_b = "4";
    app.aux_grid.name = "S";
    aux_grid_form_defaults(app);
    EXPECT_EQ(app.aux_grid.name, "S");
    EXPECT_EQ(app.aux_spacing_a, "");
}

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
        app.project = two_section_project();
        PJoint j;
        j.pos = {100, 100, 0};
        app.project.joints.push_back(j);
        j.pos.z = 4;
        app.project.joints.push_back(j);
        const Project before = app.project;
        app.analysis = AnalysisOutput{};
        app.view_mode = 2;
        aux_grid_form_defaults(app);
        app.aux_slab_type = 0;
        serve_aux_grid_requests(app, r.save, r.generate);
        EXPECT_EQ(app.undo_stack.size(), r.undo);
        EXPECT_EQ(app.aux_status, r.status);
        EXPECT_EQ(app.project.aux_grids.size(), r.grids);
        EXPECT_TRUE(app.notifications.empty());
        if (r.undo == 0) continue;
        EXPECT_FALSE(app.analysis.has_value());
        EXPECT_EQ(app.view_mode, 0);
        undo(app);
        EXPECT_EQ(app.project.joints.size(), before.joints.size());
        EXPECT_TRUE(app.project.frames.empty());
        EXPECT_TRUE(app.project.areas.empty());
        EXPECT_TRUE(app.project.aux_grids.empty());
    }
}
