// The bars-of-type window without the toolkit: the type a key shows (two types on one section
// stay apart), the seed copied on the switch to manual bars, the column bar count, the ratio
// line and the re-check requests.
#include "app/bars_window.hpp"
#include "app/app.hpp"
#include "app/frame_update.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;

namespace {

// Section 0 "B 300×500" carries the beam types B2 and B3 (a design group split them), section 1
// "K 400×400" the column type K1.
Project two_sections() {
    Project p;
    p.sections = {fixture::rect_section("B 300×500", 300, 500), fixture::rect_section("K 400×400", 400, 400)};
    return p;
}

DesignResults typed_results() {
    DesignResults d;
    BeamType b2;
    b2.name = "B2";
    b2.section = 0;
    b2.max_ratio = 1.032;
    b2.bar_dia = 16;
    b2.stirrup_dia = 10;
    b2.zones = {{"Tumpuan", 40, 5, 3}, {"Lapangan", 150, 2, 4}};
    BeamType b3 = b2;
    b3.name = "B3";
    b3.max_ratio = 0.61;
    b3.bar_dia = 19;
    b3.zones = {{"Tumpuan", 125, 3, 2}};
    ColumnType k1;
    k1.name = "K1";
    k1.section = 1;
    k1.max_ratio = 0.8;
    k1.bar_dia = 19;
    k1.tie_dia = 10;
    k1.spacing_outside_lo = 150;
    k1.bar_count = 12;
    d.types.beams = {b2, b3};
    d.types.columns = {k1};
    return d;
}

}  // namespace

TEST(BarsOfType, TwoTypesOnOneSectionOpenApart) {
    const Project p = two_sections();
    const std::optional<DesignResults> d = typed_results();
    const TypeBarsView v2 = type_bars_view(p, d, {false, 0, 0});
    const TypeBarsView v3 = type_bars_view(p, d, {false, 1, 0});
    EXPECT_EQ(type_bars_label(v2), "Tulangan tipe B2 — B 300×500");
    EXPECT_EQ(type_bars_label(v3), "Tulangan tipe B3 — B 300×500");
    EXPECT_DOUBLE_EQ(*v2.max_ratio, 1.032);
    EXPECT_DOUBLE_EQ(*v3.max_ratio, 0.61);
    EXPECT_EQ(v2.also_types, std::vector<std::string>{"B3"});
    EXPECT_EQ(v3.also_types, std::vector<std::string>{"B2"});
    ASSERT_TRUE(v2.seed && v3.seed);
    // support counts from the first zone, midspan from the second; 0 without one
    EXPECT_EQ(v2.seed->bars, (std::array<std::uint32_t, 4>{5, 3, 2, 4}));
    EXPECT_EQ(v3.seed->bars, (std::array<std::uint32_t, 4>{3, 2, 0, 0}));
    EXPECT_DOUBLE_EQ(v3.seed->d_main, 19);

    const TypeBarsView k = type_bars_view(p, d, {true, 0, 1});
    EXPECT_TRUE(k.is_column);
    EXPECT_EQ(k.seed->col_count, 12u);
    EXPECT_TRUE(k.also_types.empty());

    // no results, or a type no longer on the key's section: the bare section
    for (const auto& [results, key] : {std::pair{std::optional<DesignResults>{}, App::TypeBarsKey{false, 0, 0}},
                                       std::pair{d, App::TypeBarsKey{false, 0, 1}}}) {
        const TypeBarsView bare = type_bars_view(p, results, key);
        EXPECT_EQ(bare.type_name, "");
        EXPECT_FALSE(bare.seed || bare.max_ratio);
        EXPECT_TRUE(bare.also_types.empty());
    }

    App app = fixture::app_with(two_sections());
    app.results.design = typed_results();
    app.win.type_bars = App::TypeBarsKey{false, 1, 0};
    EXPECT_EQ(window_title(app, WindowId::Bars), "✎ Tulangan tipe B3 — B 300×500");
    app.doc.project.sections.pop_back();
    app.win.type_bars = App::TypeBarsKey{true, 0, 1};  // its section is gone: the window closes
    EXPECT_FALSE(window_open(app, WindowId::Bars));
    EXPECT_FALSE(app.win.type_bars);
}

TEST(BarsOfType, SwitchToManualCopiesTheSeed) {
    TypeBarsSeed beam;
    beam.d_main = 22;
    beam.d_stirrup = 13;
    beam.s_stirrup = 40;  // below the field's 50 mm
    beam.bars = {5, 3, 2, 4};
    Rebar r;
    set_rebar_mode(r, RebarMode::Check, beam);
    EXPECT_EQ(r.mode, RebarMode::Check);
    EXPECT_DOUBLE_EQ(r.d_main, 22);
    EXPECT_DOUBLE_EQ(r.d_stirrup, 13);
    EXPECT_DOUBLE_EQ(r.s_stirrup, 50);
    EXPECT_EQ(r.beam_bars, beam.bars);
    EXPECT_EQ(r.col_bars, 12u);  // a beam seed leaves the column count

    // manual to manual copies nothing; back to automatic and manual again copies anew
    r.beam_bars = {9, 9, 9, 9};
    set_rebar_mode(r, RebarMode::Check, beam);
    EXPECT_EQ(r.beam_bars[0], 9u);
    set_rebar_mode(r, RebarMode::Design, beam);
    EXPECT_EQ(r.beam_bars[0], 9u);
    set_rebar_mode(r, RebarMode::Check, beam);
    EXPECT_EQ(r.beam_bars[0], 5u);

    TypeBarsSeed column = beam;
    column.s_stirrup = 150;
    column.col_count = 16;
    Rebar c;
    set_rebar_mode(c, RebarMode::Check, column);
    EXPECT_EQ(c.col_bars, 16u);
    EXPECT_EQ(c.beam_bars, (std::array<std::uint32_t, 4>{4, 2, 2, 3}));  // untouched defaults
    EXPECT_DOUBLE_EQ(c.s_stirrup, 150);

    Rebar none;
    set_rebar_mode(none, RebarMode::Check, std::nullopt);  // no results: the bars stay
    EXPECT_EQ(none.mode, RebarMode::Check);
    EXPECT_DOUBLE_EQ(none.d_main, 19);
}

TEST(BarsOfType, ColumnCountAndRatioLine) {
    const std::pair<std::int64_t, std::uint32_t> counts[] = {{10, 12}, {4, 4},   {12, 12}, {0, 4},
                                                             {-3, 4},  {63, 64}, {200, 64}};
    for (const auto& [typed, kept] : counts) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(column_bar_count(typed), kept);
    }
    EXPECT_EQ(bar_diameter_options().size(), 9u);
    EXPECT_DOUBLE_EQ(bar_diameter_options().front(), 10);
    EXPECT_DOUBLE_EQ(bar_diameter_options().back(), 36);

    struct Row {
        double ratio;
        const char* text;
        paint::Rgba colour;
    };
    const Row rows[] = {{1.032, "Rasio maks tipe ini: 1.032 — TIDAK memenuhi", {235, 45, 45, 255}},
                        {1.0, "Rasio maks tipe ini: 1.000 — memenuhi", {40, 190, 90, 255}},
                        {std::nan(""), "", {130, 130, 130, 255}}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ratio);
        const TypeRatioLine line = type_ratio_line(r.ratio);
        if (*r.text) {
            EXPECT_EQ(line.text, r.text);
        }
        EXPECT_EQ(line.colour, r.colour);
    }
}

// "Back to automatic" designs anew even when nothing changed; a cleared keep-open closes.
TEST(BarsOfType, BackToAutomaticRedesigns) {
    fixture::Sandbox sandbox;
    App app = fixture::app_with(fixture::two_storey());
    design_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis && app.results.design);
    const std::size_t section = app.doc.project.frames[4].section;
    app.doc.project.sections[section].rebar.mode = RebarMode::Check;
    app.win.type_bars = App::TypeBarsKey{false, 0, section};
    app.results.design->ratios = {42.0};  // a stale mark the fresh design replaces
    TypeBarsRequests back;
    back.back = true;
    apply_type_bars_requests(app.doc, app.results, app.ws, app.win, app.session, back);
    EXPECT_EQ(app.doc.project.sections[section].rebar.mode, RebarMode::Design);
    ASSERT_TRUE(app.results.design);
    EXPECT_EQ(app.results.design->ratios.size(), app.doc.project.frames.size());
    EXPECT_TRUE(app.win.type_bars);

    TypeBarsRequests closed;
    closed.keep_open = false;
    app.results.design->ratios = {42.0};
    apply_type_bars_requests(app.doc, app.results, app.ws, app.win, app.session, closed);  // no request: results stay
    EXPECT_EQ(app.results.design->ratios.size(), 1u);
    EXPECT_FALSE(app.win.type_bars);
}
