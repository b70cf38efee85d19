/*
 * Checks the model behind the design results window: which tabs, rows, cell texts, colours and
 * sketches it yields for a known project, and what a click asks for. A test builds a fresh
 * fixture, often alters a few records, asks for rows and cells through a ScheduleInput, and
 * compares them with literal strings. Clicks are followed in two steps: a cell's click is turned
 * into a DesignWindowRequests, and a filled request set is applied to the workspace and window
 * state. The display units and the language are process-wide, so tests that change them do it
 * through scope objects that reset them on exit.
 */
#include "app/design_window.hpp"
#include "app/app.hpp"
#include "app/failing_window.hpp"
#include "checks/verdict.hpp"
#include "detailing/development.hpp"
#include "detailing/member_bars.hpp"
#include "project/names.hpp"

#include "app/frame_update.hpp"
#include "base/format.hpp"
#include "base/text.hpp"
#include "design/srpmk.hpp"
#include "fixtures/design_results_fixture.hpp"
#include "project/member_queries.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <variant>

namespace tavik {
namespace {

// NaN is neither above nor below a limit, so ordinary comparisons do not sort it; the tests use it
// to fix how such a ratio is ranked and coloured.
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// Field order matters: labels is computed from f.p, so f has to be declared, and thus initialised,
// first. The labels are taken once at construction, and a later change to the project does not
// refresh them.
struct Env {
    fixture::DesignResultsFixture f = fixture::design_results_fixture();
    std::vector<std::string> labels = member_labels(f.p);
    // Called anew for each query, so records altered earlier in a test are seen by the next call.
    ScheduleInput in() const { return ScheduleInput{f.p, f.d, labels}; }
    // the design run's list of failing checks, made from the records as they stand
    ScheduleInput listed() {
        // The failing list is a snapshot kept in the results, so ratios have to be changed before
        // this call. It writes to f.d, which is why listed() is not const and cannot be used on a
        // const Env.
        f.d.failing = failing_records(f.p, f.d, {});
        return in();
    }
};

// Units and language are process-wide: every test leaves them as it found them.
struct UnitsScope {
    // The destructor sets both units to 0 and does not bring back earlier values, so nesting two
    // of these would lose the outer setting for the rest of the outer scope.
    UnitsScope(std::uint8_t force, std::uint8_t length) { force_unit = force, length_unit = length; }
    ~UnitsScope() { force_unit = 0, length_unit = 0; }
};
// Goes back to English off at scope end, whatever the setting was before.
struct EnglishScope {
    explicit EnglishScope(bool on) { set_english(on); }
    ~EnglishScope() { set_english(false); }
};

// Keeps the text of the cells and drops colour, style and click; tests that need those read the
// cell itself.
std::vector<std::string> texts(const std::vector<DesignCell>& cells) {
    std::vector<std::string> out;
    for (const auto& c : cells) out.push_back(c.text);
    return out;
}

TEST(DesignUiModel, FixtureLabelsAreTheOnesTheTestsName) {
    const Env e;
    // The position in this list is the frame index used throughout the tests: frame 0 is K1, frame
    // 1 is B1, frame 4 is B2. Member numbers printed in cells are one higher, so frame 4 appears
    // as 5.
    EXPECT_EQ(e.labels, (std::vector<std::string>{"K1", "B1", "K2", "K3", "B2", "B3", "B4"}));
}

// ---------------------------------------------------------------- tabs, shown item, after-steps

TEST(DesignUiModel, ConcreteTabRowAddsSteelOnlyForSteelDesigns) {
    Env e;
    const auto row = design_tab_row(e.f.d);
    ASSERT_EQ(row.size(), 8u);
    // The steel tab comes last in the row but keeps tab number 4, so position and number differ:
    // position 7 holds tab 4. Callers have to use the tab field, not the index in the row.
    EXPECT_EQ(row.back().tab, 4u);
    EXPECT_STREQ(row.back().id, "Baja");
    e.f.d.steel.clear();
    const auto plain = design_tab_row(e.f.d);
    std::vector<std::size_t> order;
    for (const auto& t : plain) order.push_back(t.tab);
    // Without steel the numbers skip 4 and are not closed up, so a stored tab number keeps its
    // meaning.
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 5, 6, 7}));
}

TEST(DesignUiModel, MixedDesignKeepsTheSteelTabInTheConcreteForm) {
    App app;
    app.results.design = fixture::design_results_fixture().d;
    app.win.design_results.design_tab = 4;
    EXPECT_EQ(design_tab_shown(app.results, app.win), 4u);
    // The stored choice is still 4 here; with no steel records left, the shown tab falls back to
    // 0.
    app.results.design->steel.clear();
    EXPECT_EQ(design_tab_shown(app.results, app.win), 0u);
}

TEST(DesignUiModel, ShownItemIsAValidPickElseTheLargestRatio) {
    Env e;
    DesignResults& d = e.f.d;
    d.beams.push_back(d.beams[0]);  // beams 0 and 1 at 0.85: the later wins
    d.columns[1].ratio = k_nan;     // NaN counts largest
    struct Case {
        const char* name;
        bool steel;
        std::size_t tab;
        std::optional<DesignPick> pick;
        std::optional<DesignPick> shown;
    };
    // A pick counts when its kind fits the tab and its index lies in the list; otherwise the item
    // with the largest ratio is shown, at zone 0. With two beams, a pick of index 5 is stale and
    // gives beam 1. Tab 5 and the steel form show no item, even when a valid beam pick is present.
    const Case cases[] = {
        {"no pick: later of equal beams", false, 0, std::nullopt, DesignPick{DesignPickKind::Beam, 1, 0}},
        {"a beam pick with its zone", false, 0, DesignPick{DesignPickKind::Beam, 0, 2},
         DesignPick{DesignPickKind::Beam, 0, 2}},
        {"a stale beam pick", false, 0, DesignPick{DesignPickKind::Beam, 5, 1}, DesignPick{DesignPickKind::Beam, 1, 0}},
        {"a pick of another kind", false, 1, DesignPick{DesignPickKind::Beam, 0, 1},
         DesignPick{DesignPickKind::Column, 1, 0}},
        {"NaN column over 1.032", false, 1, std::nullopt, DesignPick{DesignPickKind::Column, 1, 0}},
        {"slabs", false, 2, std::nullopt, DesignPick{DesignPickKind::Slab, 0, 0}},
        {"footings 0.7 and 1.0", false, 3, std::nullopt, DesignPick{DesignPickKind::Footing, 1, 0}},
        {"tab 5", false, 5, DesignPick{DesignPickKind::Beam, 0, 0}, std::nullopt},
        {"steel form", true, 4, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto got = shown_design_item(c.steel, c.tab, c.pick, d);
        ASSERT_EQ(got.has_value(), c.shown.has_value());
        // Both sides may be empty by design, and the fields below can be read only when there is
        // an item.
        if (!got) continue;
        EXPECT_EQ(got->kind, c.shown->kind);
        EXPECT_EQ(got->index, c.shown->index);
        EXPECT_EQ(got->zone, c.shown->zone);
    }
    // With an empty list there is no largest ratio to fall back on, so the result is empty and not
    // index 0.
    d.slabs.clear();
    EXPECT_FALSE(shown_design_item(false, 2, std::nullopt, d));
}

TEST(DesignUiModel, RequestsApplyInOrderAndCloseLast) {
    App app;
    // The state is filled with other values first, so the checks below prove replacement: frames
    // {0, 4} become {2}, the selected area goes away, and the detail page returns from 2 to 0 when
    // another member's detail opens.
    app.ws.selection.frames = {0, 4};
    app.ws.selection.areas = {1};
    app.win.detail.member_detail_page = 2;
    app.win.design_results.open = true;
    DesignWindowRequests rq;
    rq.select_member = 2;
    rq.open_detail = 2;
    rq.pick = DesignPick{DesignPickKind::Column, 1, 0};
    // The first value is false for a beam type and true for a column type; the second is the index
    // of the design type.
    rq.type_bars = App::TypeBarsKey{false, 1, 5};
    rq.keep_open = false;
    apply_design_requests(app.ws, app.win, 6, rq);
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{2}));
    EXPECT_TRUE(app.ws.selection.areas.empty());
    EXPECT_EQ(app.win.design_results.design_tab, 6u);
    ASSERT_TRUE(app.win.design_results.pick_request);
    EXPECT_EQ(app.win.design_results.pick_request->index, 1u);
    EXPECT_EQ(app.win.detail.member_detail, std::optional<std::size_t>(2));
    EXPECT_EQ(app.win.detail.member_detail_page, 0u);
    EXPECT_EQ(app.win.type_bars, (std::optional<App::TypeBarsKey>{App::TypeBarsKey{false, 1, 5}}));
    EXPECT_FALSE(app.win.design_results.open);

    // an empty request set leaves everything but the tab
    App quiet;
    quiet.ws.selection.frames = {3};
    quiet.win.design_results.open = true;
    // A default request set has no select, pick or detail and leaves the window open, so a frame
    // in which the user does nothing must not disturb the selection.
    apply_design_requests(quiet.ws, quiet.win, 2, DesignWindowRequests{});
    EXPECT_EQ(quiet.ws.selection.frames, (std::set<std::size_t>{3}));
    EXPECT_TRUE(quiet.win.design_results.open);
    EXPECT_FALSE(quiet.win.design_results.pick_request || quiet.win.detail.member_detail);
}

// ---------------------------------------------------------------- member tables

TEST(DesignUiModel, BeamZonesGiveOneRowEachWithTheMemberOnTheFirst) {
    const Env e;
    // A row reference is a record index and a zone index. The one beam record with three zones
    // gives {0, 0}, {0, 1} and {0, 2}.
    const auto rows = grid_rows(e.in(), DesignGrid::Beams);
    ASSERT_EQ(rows.size(), 3u);
    const auto first = texts(grid_row_cells(e.in(), DesignGrid::Beams, rows[0]));
    const auto mid = texts(grid_row_cells(e.in(), DesignGrid::Beams, rows[1]));
    const auto last = texts(grid_row_cells(e.in(), DesignGrid::Beams, rows[2]));
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[0], "B1");
    EXPECT_EQ(first[1], "300×500");
    EXPECT_EQ(first[9], "lentur menentukan");
    EXPECT_EQ(first[5], "4D16 / 2D16");
    EXPECT_EQ(first[7], "D10-100");
    // Member, size and failure mode belong to the beam as a whole, so the later zone rows leave
    // those cells blank.
    for (const auto& r : {mid, last}) {
        EXPECT_EQ(r[0], "");
        EXPECT_EQ(r[1], "");
        EXPECT_EQ(r[9], "");
    }
    EXPECT_EQ(first[2], "Tumpuan I");
    EXPECT_EQ(mid[2], "Lapangan");
    EXPECT_EQ(last[2], "Tumpuan J");
    for (bool en : {false, true}) {
        // A new scope object per pass, so the language is reset before the next one. The text for
        // a zone without stirrups is expected to be the same in both settings.
        const EnglishScope lang(en);
        EXPECT_EQ(grid_row_cells(e.in(), DesignGrid::Beams, rows[1])[7].text, "tanpa sengkang");
    }
}

TEST(DesignUiModel, RcTablesShowDisplayUnitsAndSteelKeepsKn) {
    const Env e;
    // Has to be set before headers and cells are asked for, because both are formatted with the
    // units in force at that moment.
    const UnitsScope units(3, 0);  // tf, m
    const auto beam = grid_headers(DesignGrid::Beams);
    EXPECT_EQ(beam[3], "Mu− / Mu+ (tf·m)");
    EXPECT_EQ(beam[6], "Vu (tf)");
    // 1 tf = 9.80665 kN: 120 kN·m → 12.24 tf·m, 60 → 6.12, 150 kN → 15.30 tf
    const auto row = texts(grid_row_cells(e.in(), DesignGrid::Beams, GridRowRef{0, 0}));
    EXPECT_EQ(row[3], "12.24 / 6.12");
    EXPECT_EQ(row[6], "15.30");
    // column: 1200 kN → 122.4 tf; 150 / 80 kN·m → 15.30 / 8.16 tf·m
    const auto col = texts(grid_row_cells(e.in(), DesignGrid::Columns, GridRowRef{0, 0}));
    EXPECT_EQ(col[4], "122.4");
    EXPECT_EQ(col[5], "15.30 / 8.16");
    EXPECT_EQ(col[3], "1.42");  // ρ 0.01417 → 1.42 %
    // Same scope, still tf and m: the steel table ignores the display units, so its header and its
    // forces stay in kN.
    const auto steel_h = grid_headers(DesignGrid::Steel);
    EXPECT_EQ(steel_h[3], "Pr (kN)");
    const auto steel = texts(grid_row_cells(e.in(), DesignGrid::Steel, GridRowRef{0, 0}));
    EXPECT_EQ(steel[0], "B2");
    EXPECT_EQ(steel[1], "WF200");
    EXPECT_EQ(steel[2], "96");
    EXPECT_EQ(steel[3], "-120.0");
    EXPECT_EQ(steel[4], "411");  // compression: φPn of E3, not of D2
    EXPECT_EQ(steel[5], "35.3");
    EXPECT_EQ(steel[7], "1.14");
}

TEST(DesignUiModel, RatioCellsTakeTheirBand) {
    struct Case {
        double ratio;
        const char* text;
        paint::Rgba colour;
    };
    // The band follows the unrounded ratio while the text has three decimals. So 1.0 and 1.0001
    // both print 1.000, yet the first is orange and the second red.
    const Case cases[] = {
        {1.0, "1.000", {250, 140, 40, 255}},    // up to 1.00: orange
        {1.0001, "1.000", {235, 50, 50, 255}},  // above: red
        {k_nan, "NaN", {130, 130, 130, 255}},   // not designed: grey
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ratio);
        const DesignCell cell = ratio_cell(c.ratio);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.colour, c.colour);
        EXPECT_EQ(cell.style, CellStyle::Coloured);
    }
}

TEST(DesignUiModel, SlabFootingClicksOnlyPickWhileMemberClicksSelect) {
    const Env e;
    // Starts from an empty request set on every call, so nothing carries over between clicks. The
    // expectation reports a cell without a click, and the if keeps the empty optional from being
    // read.
    const auto click = [&](DesignGrid g, GridRowRef r, std::size_t col, bool dbl) {
        const auto cells = grid_row_cells(e.in(), g, r);
        DesignWindowRequests rq;
        EXPECT_TRUE(cells[col].click.has_value());
        if (cells[col].click) add_click_requests(*cells[col].click, dbl, rq);
        return rq;
    };
    // Even a double click on a slab selects no member and opens no detail: it has no frame to
    // point at, so just the pick is set.
    const auto slab = click(DesignGrid::Slabs, {0, 0}, 0, true);
    EXPECT_FALSE(slab.select_member || slab.open_detail);
    EXPECT_EQ(slab.pick->kind, DesignPickKind::Slab);
    const auto footing = click(DesignGrid::Foundations, {1, 0}, 0, false);
    EXPECT_FALSE(footing.select_member);
    EXPECT_EQ(footing.pick->index, 1u);
    // Beam record 0 sits on frame 1, so the member selected is 1 while the pick carries record 0
    // and zone 1.
    const auto zone = click(DesignGrid::Beams, {0, 1}, 2, true);
    EXPECT_EQ(zone.select_member, std::optional<std::size_t>(1));
    EXPECT_EQ(zone.pick->zone, 1u);
    EXPECT_FALSE(zone.open_detail);  // a zone's double click adds nothing
    // Column record 1 sits on frame 2. One click selects it; the double click below also opens its
    // detail.
    const auto col_once = click(DesignGrid::Columns, {1, 0}, 0, false);
    EXPECT_EQ(col_once.select_member, std::optional<std::size_t>(2));
    EXPECT_FALSE(col_once.open_detail);
    const auto col_twice = click(DesignGrid::Columns, {1, 0}, 0, true);
    EXPECT_EQ(col_twice.open_detail, std::optional<std::size_t>(2));
    EXPECT_EQ(col_twice.pick->zone, 0u);
    // Steel differs from the concrete tables: a single click already opens the member's detail.
    const auto steel = click(DesignGrid::Steel, {0, 0}, 0, false);
    EXPECT_EQ(steel.select_member, std::optional<std::size_t>(4));
    EXPECT_EQ(steel.open_detail, std::optional<std::size_t>(4));
}

TEST(DesignUiModel, SlabAndFootingCells) {
    const Env e;
    // Areas and joints are printed from one, like members: area 0 reads A1 and joint 0 reads J1.
    EXPECT_EQ(texts(grid_row_cells(e.in(), DesignGrid::Slabs, {0, 0})),
              (std::vector<std::string>{"A1", "4.00×6.00", "120", "9.60", "5.12/7.20", "3.10/4.40", "D10-200",
                                        "D10-250", "1.200"}));
    EXPECT_EQ(texts(grid_row_cells(e.in(), DesignGrid::Foundations, {0, 0})),
              (std::vector<std::string>{"P1 · J1", "Pile cap (4 tiang)", "1600×1600×700", "950.0", "237.5", "400",
                                        "D16-150", "0.700"}));
    EXPECT_EQ(grid_row_cells(e.in(), DesignGrid::Foundations, {1, 0})[1].text, "Telapak persegi");
}

TEST(DesignUiModel, PerProfileGroupsFollowSectionOrder) {
    Env e;
    e.f.p.sections.resize(6);
    e.f.p.sections[5].name = "WF300";
    e.f.p.sections[5].shape = shape::IShape{300, 150, 6.5, 9};
    e.f.p.frames[6].section = 5;  // steel on sections 2 (frame 4) and 5 (frame 6)
    // Leaves a single material and makes it steel, so that the regrouping below starts from a
    // project whose material list holds steel alone.
    e.f.p.materials.resize(1);
    e.f.p.materials[0].kind = MaterialKind::Steel;
    SteelMemberDesign s = e.f.d.steel[0];
    s.frame = 6;
    s.ratio = 0.4;
    s.kl_r = 120;
    // Puts the record for section 5 ahead of the one for section 2. The expected rows still start
    // with WF200, which shows that groups follow section order and not the order of design. The
    // record is a copy, so the insertion cannot disturb it.
    e.f.d.steel.insert(e.f.d.steel.begin(), s);  // the section-5 member designed first
    // The types are derived from the project and the results, so they are rebuilt after both have
    // been changed.
    e.f.d.types = member_types_of(e.f.p, e.f.d);
    const auto rows = grid_rows(e.in(), DesignGrid::PerProfile);
    ASSERT_EQ(rows.size(), 2u);
    const auto s1 = texts(grid_row_cells(e.in(), DesignGrid::PerProfile, rows[0]));
    const auto s2 = texts(grid_row_cells(e.in(), DesignGrid::PerProfile, rows[1]));
    EXPECT_EQ(s1[0], "S1");
    EXPECT_EQ(s1[1], "WF200");
    EXPECT_EQ(s1[2], "5");
    // The largest ratio, then in brackets the number of the member that has it: frame 4 prints as
    // 5.
    EXPECT_EQ(s1[4], "1.000  (5)");
    EXPECT_EQ(s2[0], "S2");
    EXPECT_EQ(s2[1], "WF300");
    EXPECT_EQ(s2[3], "120");
}

TEST(DesignUiModel, IndicesPastTheModelGiveEmptyCells) {
    Env e;
    // 40 lies past the seven frames. The steel section name is looked up through the frame, so it
    // goes blank together with the label.
    e.f.d.steel[0].frame = 40;
    e.f.d.beams[0].frame = 40;
    e.f.d.developments[0].section = 40;
    const auto steel = texts(grid_row_cells(e.in(), DesignGrid::Steel, {0, 0}));
    EXPECT_EQ(steel[0], "");
    EXPECT_EQ(steel[1], "");
    EXPECT_EQ(grid_row_cells(e.in(), DesignGrid::Beams, {0, 0})[0].text, "");
    EXPECT_EQ(grid_row_cells(e.in(), DesignGrid::Development, {0, 0})[0].text, "");
    EXPECT_TRUE(failing_members_rows(e.listed()).size() > 0);  // and the failing list still builds
}

// ---------------------------------------------------------------- frame-check, type and wall tables

TEST(DesignUiModel, StrongColumnRatioIsGreenFromOnePointTwo) {
    const Env e;
    // The limit 1.2 itself counts as met: 1.20 is green and 1.19 red. Here a larger value is
    // better, the reverse of the ratio cells, and the red is a different shade from theirs.
    const auto a = grid_row_cells(e.in(), DesignGrid::JointChecks, {0, 0})[5];
    const auto b = grid_row_cells(e.in(), DesignGrid::JointChecks, {1, 0})[5];
    EXPECT_EQ(a.text, "1.20");
    EXPECT_EQ(a.colour, (paint::Rgba{60, 190, 110, 255}));
    EXPECT_EQ(b.text, "1.19");
    EXPECT_EQ(b.colour, (paint::Rgba{235, 70, 70, 255}));
}

TEST(DesignUiModel, ConfinementListsColumnsWithCapacityShear) {
    const Env e;
    const auto rows = grid_rows(e.in(), DesignGrid::Confinement);
    ASSERT_EQ(rows.size(), 1u);  // K2 has Ve = 0
    EXPECT_EQ(texts(grid_row_cells(e.in(), DesignGrid::Confinement, rows[0])),
              (std::vector<std::string>{"K1", "250.0", "450", "100", "3", "210", "236", "1.032"}));
}

TEST(DesignUiModel, TypeRowsFillMissingZonesAndConfinement) {
    const Env e;
    // Zone 0 fills cells 3 and 5, the midspan cells 4 and 6. The missing midspan is written with
    // zero bars and the no-stirrups text, so the row keeps its number of cells.
    const auto beam = texts(grid_row_cells(e.in(), DesignGrid::BeamTypes, {0, 0}));
    EXPECT_EQ(beam[3], "4D16 / 2D16");
    EXPECT_EQ(beam[4], "0D16 / 0D16");  // a single-zone type has no midspan
    EXPECT_EQ(beam[5], "D10-100");
    EXPECT_EQ(beam[6], "tanpa sengkang");
    EXPECT_EQ(beam[7], "0.850  (2)");
    const auto col = texts(grid_row_cells(e.in(), DesignGrid::ColumnTypes, {0, 0}));
    // Frames 0 and 2, printed from one.
    EXPECT_EQ(col[2], "1, 3");
    EXPECT_EQ(col[3], "8D19");
    // The dash stands where there is no confinement spacing; the ordinary tie spacing still shows
    // in the next cell.
    EXPECT_EQ(col[4], "—");
    EXPECT_EQ(col[5], "D10-150");
    EXPECT_EQ(col[6], "—");
}

TEST(DesignUiModel, EditBarsOpensTheTypeOfItsRow) {
    const Env e;
    // Row 1 is the second beam type, B2, and the key below carries that same index 1. The button
    // is the last cell, and its click fills the type key without selecting or picking a member.
    const auto cells = grid_row_cells(e.in(), DesignGrid::BeamTypes, {1, 0});
    ASSERT_EQ(cells.back().style, CellStyle::Button);
    DesignWindowRequests rq;
    add_click_requests(*cells.back().click, false, rq);
    EXPECT_EQ(cells[0].text, "B2");
    EXPECT_EQ(rq.type_bars, (std::optional<App::TypeBarsKey>{App::TypeBarsKey{false, 1, 5}}));
    EXPECT_FALSE(rq.select_member || rq.pick);
    const auto col = grid_row_cells(e.in(), DesignGrid::ColumnTypes, {0, 0});
    DesignWindowRequests rc;
    add_click_requests(*col.back().click, false, rc);
    EXPECT_EQ(rc.type_bars, (std::optional<App::TypeBarsKey>{App::TypeBarsKey{true, 0, 1}}));
}

// With the run's detailing record the type tables show its types and the bars as built, a
// zone's layers counted, the ties within and outside lo; "Edit bars" opens the design type its
// members came from.
TEST(DesignUiModel, TypeRowsReadTheDetailingRecord) {
    Env e;
    // Held by a shared pointer, so edits made through rec after it is attached are seen by the
    // tables as well.
    auto rec = std::make_shared<Detailing>();
    BeamTypeBars b;
    b.mark = "B3";
    b.members = {1, 6};
    b.section = 5;
    b.governing = 6;
    b.ratio = 0.9;
    b.bar_d = 19;
    b.stirrup_d = 10;
    // Seven bars in two layers, 5 + 2, printed as 7D19 (5+2); a single layer prints without
    // brackets, as in 4D19. The second number agrees with the bars: 7 · π/4 · 19² ≈ 1985 mm². The
    // count and the layers have to agree for the cell to make sense.
    b.zones[0].top = {1500, 1985, 7, {{5, 19, 25, 25}, {2, 19, 0, 25}}};
    b.zones[0].bottom = {900, 1134, 4, {{4, 19, 40, 25}}};
    b.zones[0].stirrup_s = 90;
    b.zones[1].top = {300, 567, 2, {{2, 19, 150, 25}}};
    b.zones[1].bottom = {800, 851, 3, {{3, 19, 60, 25}}};
    b.zones[1].stirrup_s = 150;
    // Appended to the ratio cell after the governing member: frame 6 gives 0.900  (7) and then
    // this text.
    b.failure = "tulangan tidak muat";
    rec->beams.push_back(b);
    ColumnTypeBars k;
    k.mark = "K4";
    k.members = {0, 2};
    k.section = 1;
    k.governing = 2;
    k.ratio = 0.75;
    k.bar_d = 22;
    k.n_bars = 12;
    k.tie_d = 13;
    // Spacing inside the length lo, then outside it. The type table prints both, while the
    // column's own row further down shows the outside one, D13-150.
    k.s_lo = 75;
    k.s_out = 150;
    k.lo = 600;
    rec->columns.push_back(k);
    e.f.d.detailing = rec;
    // The record's one beam type replaces the design's list, which has at least two, as the Edit
    // bars test opens its second row.
    ASSERT_EQ(grid_rows(e.in(), DesignGrid::BeamTypes).size(), 1u);
    const auto beam = grid_row_cells(e.in(), DesignGrid::BeamTypes, {0, 0});
    EXPECT_EQ(texts(beam),
              (std::vector<std::string>{"B3", section_name(e.f.p, 5), "2, 7", "7D19 (5+2) / 4D19", "2D19 / 3D19",
                                        "D10-90", "D10-150", "0.900  (7) · tulangan tidak muat", "Edit tulangan"}));
    DesignWindowRequests rq;
    add_click_requests(*beam.back().click, false, rq);
    EXPECT_EQ(rq.type_bars, (std::optional<App::TypeBarsKey>{App::TypeBarsKey{false, 0, 5}}));  // B1 holds member 2
    const auto col = texts(grid_row_cells(e.in(), DesignGrid::ColumnTypes, {0, 0}));
    EXPECT_EQ(col, (std::vector<std::string>{"K4", section_name(e.f.p, 1), "1, 3", "12D22", "D13-75", "D13-150", "600",
                                             "0.750  (3)", "Edit tulangan"}));
    // the development rows are the detailed types' bars and lengths: the beam type's record, the
    // column type's hook from the same lengths table at its section's concrete
    ASSERT_EQ(grid_rows(e.in(), DesignGrid::Development).size(), 2u);
    // Detached for one call to get the rows of the design alone, then attached again before the
    // record's lengths are filled in.
    e.f.d.detailing = nullptr;
    const auto design_rows = grid_rows(e.in(), DesignGrid::Development);
    e.f.d.detailing = rec;
    // Supplies the concrete strength 30 for section 1, which is the detailed column's section. Its
    // D19 and zero lengths must not reach the table: the column row below shows D22 and the
    // record's 1040 and 1352.
    e.f.d.developments.push_back({"Kolom", 1, 19, 30, 0, 0, 0});  // the design's row of the column section
    rec->beams[0].ld = 900, rec->beams[0].ldh = 300, rec->beams[0].lap = 1170;
    rec->columns[0].ld = 1040, rec->columns[0].lap = 1352;
    const auto dev_beam = texts(grid_row_cells(e.in(), DesignGrid::Development, {0, 0}));
    EXPECT_EQ(dev_beam[1], "B3");
    EXPECT_EQ(dev_beam[2], "19");
    EXPECT_EQ((std::vector<std::string>(dev_beam.begin() + 4, dev_beam.end())),
              (std::vector<std::string>{"900", "300", "1170"}));
    const auto dev_col = texts(grid_row_cells(e.in(), DesignGrid::Development, {1, 0}));
    EXPECT_EQ(dev_col[1], "K4");
    EXPECT_EQ(dev_col[2], "22");
    EXPECT_EQ(dev_col[4], "1040");
    EXPECT_EQ(dev_col[3], "30");
    // SNI 2847:2019 §25.4.3.1, factors 1.0: ldh = 0.24 fy / √fc′ · db, at least 8 db and 150 mm;
    // fy 420: 0.24 · 420 / √30 · 22 = 404.9 mm
    const double fy = e.f.p.design.fy_main;
    // With fy 420 the three candidates are 404.9, 176 and 150 mm, so the first governs. The steel
    // strength is read from the project, so the expected value follows the fixture.
    const double ldh = std::max({0.24 * fy / std::sqrt(30.0) * 22.0, 8 * 22.0, 150.0});
    // The cell is printed in whole millimetres, so it may differ from the exact length by up to
    // 0.5.
    EXPECT_NEAR(std::stod(dev_col[5]), ldh, 0.51);
    EXPECT_EQ(dev_col[6], "1352");
    EXPECT_FALSE(design_rows.empty());
    // the per-element rows show the type's bars beside the member's own demand
    const auto beam_row = texts(grid_row_cells(e.in(), DesignGrid::Beams, {0, 0}));
    EXPECT_EQ(beam_row[5], "7D19 (5+2) / 4D19");
    EXPECT_EQ(beam_row[7], "D10-90");
    const auto column_row = texts(grid_row_cells(e.in(), DesignGrid::Columns, {0, 0}));
    EXPECT_EQ(column_row[2], "12D22");
    EXPECT_EQ(column_row[6], "D13-150");
}

TEST(DesignUiModel, WallCells) {
    const Env e;
    // The wall record belongs to area 1, hence A2. Its last cell is a note that boundary elements
    // are needed.
    EXPECT_EQ(texts(grid_row_cells(e.in(), DesignGrid::Walls, {0, 0})),
              (std::vector<std::string>{"A2", "3000×4000×250", "850.0", "1200.0", "420.0", "380.0", "D13-200",
                                        "D10-150", "2", "1.100", "elemen batas perlu"}));
}

// ---------------------------------------------------------------- section panel

TEST(DesignUiModel, ZoneButtonsMarkThePickedZoneOnly) {
    const Env e;
    const auto b = section_zone_buttons(e.f.d, DesignPick{DesignPickKind::Beam, 0, 1});
    ASSERT_EQ(b.size(), 3u);
    EXPECT_FALSE(b[0].selected);
    EXPECT_TRUE(b[1].selected);
    EXPECT_EQ(b[2].pick.zone, 2u);
    // A zone past the end does not remove the buttons' meaning: none of them is marked, and no
    // other zone is chosen in its place.
    for (const auto& z : section_zone_buttons(e.f.d, DesignPick{DesignPickKind::Beam, 0, 7})) EXPECT_FALSE(z.selected);
    // Only beams are divided into zones here, so a column pick gives no buttons.
    EXPECT_TRUE(section_zone_buttons(e.f.d, DesignPick{DesignPickKind::Column, 0, 0}).empty());
    EXPECT_EQ(shown_member(e.f.d, DesignPick{DesignPickKind::Column, 1, 0}), std::optional<std::size_t>(2));
    EXPECT_FALSE(shown_member(e.f.d, DesignPick{DesignPickKind::Slab, 0, 0}));
}

TEST(DesignUiModel, FootingSketchTakesItsColumnAndPiles) {
    Env e;
    Project& p = e.f.p;
    EXPECT_EQ(footing_column_size(p, 0), (std::pair<double, double>{400, 400}));  // K1 rectangle 400 × 400
    // The fallback size is also 400 × 400, so the check above could not tell a found column from
    // the fallback. With 350 × 500 the two differ, and joints 4 and 99 are seen to use the
    // fallback.
    p.sections[1].shape = shape::Rect{350, 500};
    EXPECT_EQ(footing_column_size(p, 0), (std::pair<double, double>{350, 500}));
    EXPECT_EQ(footing_column_size(p, 4), (std::pair<double, double>{400, 400}));  // circular K3
    EXPECT_EQ(footing_column_size(p, 2), (std::pair<double, double>{350, 500}));  // B1 ends there first: not a column
    EXPECT_EQ(footing_column_size(p, 99), (std::pair<double, double>{400, 400}));
    EXPECT_EQ(footing_pile_diameter(p, 0), 400.0);  // no foundation assigned
    Foundation piles;
    piles.pile = true;
    // Chosen different from the fallback of 400, so the result shows which one was used.
    piles.pile_d_mm = 600;
    p.foundations = {piles, Foundation{}};
    p.joints[0].foundation = 0;
    p.joints[3].foundation = 1;  // a foundation without a pile diameter
    EXPECT_EQ(footing_pile_diameter(p, 0), 600.0);
    EXPECT_EQ(footing_pile_diameter(p, 3), 400.0);
    p.joints[0].foundation = 7;  // past the list
    EXPECT_EQ(footing_pile_diameter(p, 0), 400.0);
}

TEST(DesignUiModel, SketchFollowsTheTheme) {
    const Env e;
    // Paints into a fresh painter and gathers the fill colours of its rectangles. Other primitives
    // and rectangles without a fill are passed over, so the test depends on colours and not on the
    // layout of the sketch.
    const auto fills = [&](DesignPick pick, bool dark) {
        paint::Painter p;
        paint_design_item(p, Box{0, 0, 350, 420}, e.in(), pick, dark);
        std::vector<paint::Rgba> out;
        for (const auto& prim : p.prims)
            if (const auto* r = std::get_if<paint::Rect>(&prim); r && r->fill) out.push_back(*r->fill);
        return out;
    };
    const auto has = [](const std::vector<paint::Rgba>& v, paint::Rgba c) {
        return std::find(v.begin(), v.end(), c) != v.end();
    };
    for (const DesignPick pick : {DesignPick{DesignPickKind::Beam, 0, 1}, DesignPick{DesignPickKind::Column, 0, 0}}) {
        SCOPED_TRACE(int(pick.kind));
        EXPECT_TRUE(has(fills(pick, true), sketch_palette(true).concrete));
        EXPECT_TRUE(has(fills(pick, false), sketch_palette(false).concrete));
        // The dark concrete colour must be absent from the light sketch; this also requires the
        // two palettes to differ.
        EXPECT_FALSE(has(fills(pick, false), sketch_palette(true).concrete));
    }
    paint::Painter stale;
    // Index 9 is past the footings, and a stale pick paints nothing at all.
    paint_design_item(stale, Box{0, 0, 350, 420}, e.in(), DesignPick{DesignPickKind::Footing, 9, 0}, true);
    EXPECT_TRUE(stale.prims.empty());
}

// ---------------------------------------------------------------- concrete detailing

TEST(DesignUiModel, DetailingListsBeamsThenColumns) {
    Env e;
    DesignResults& d = e.f.d;
    d.beams.push_back(d.beams[0]);
    d.beams.push_back(d.beams[0]);
    // Only the frame changes, so the label becomes B3 while the size stays 300×500: it comes from
    // the beam record, not from the frame's section.
    d.beams[2].frame = 5;
    const auto entries = detailing_entries(d, e.labels);
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].label, "B1 (300×500)");
    EXPECT_EQ(entries[2].label, "B3 (300×500)");
    EXPECT_EQ(entries[3].label, "K1 (400×400)");  // the fourth entry is the first column
    EXPECT_FALSE(entries[3].is_beam);
    // The index counts within the columns, not within the whole list: entry 3 is column 0, since
    // three beams precede it.
    EXPECT_EQ(entries[3].index, 0u);
    EXPECT_EQ(detailing_shown(5, 3), std::optional<std::size_t>(3));
    // A choice past the end is held at the last entry, so 40 of 5 gives 4; an empty list gives
    // nothing.
    EXPECT_EQ(detailing_shown(5, 40), std::optional<std::size_t>(4));
    EXPECT_FALSE(detailing_shown(0, 0));
    d.beams.clear();
    d.columns.clear();
    EXPECT_TRUE(detailing_entries(d, e.labels).empty());
}

TEST(DesignUiModel, DetailingCardsShareTheWidth) {
    Env e;
    const DetailingEntry beam{"B1", 0, true};
    const auto three = detailing_cards(e.f.d, beam, 740.0f);
    ASSERT_EQ(three.size(), 3u);
    // Each card gets an equal share less 6 for the gap: 740 / 3 − 6 ≈ 240.67 for three zones, and
    // 740 − 6 = 734 for one.
    EXPECT_FLOAT_EQ(three[0].first, 740.0f / 3.0f - 6.0f);
    EXPECT_FLOAT_EQ(three[0].second, 420.0f);
    e.f.d.beams[0].zones.resize(1);
    const auto one = detailing_cards(e.f.d, beam, 740.0f);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_FLOAT_EQ(one[0].first, 734.0f);
    const DetailingEntry column{"K1", 0, false};
    // A column has one card, 520 wide at most and narrower when there is less room: 740 gives 520,
    // 300 gives 300.
    EXPECT_EQ(detailing_cards(e.f.d, column, 740.0f), (std::vector<std::pair<float, float>>{{520.0f, 440.0f}}));
    EXPECT_EQ(detailing_cards(e.f.d, column, 300.0f), (std::vector<std::pair<float, float>>{{300.0f, 440.0f}}));
    EXPECT_TRUE(detailing_cards(e.f.d, DetailingEntry{"", 9, true}, 740.0f).empty());
}

// ---------------------------------------------------------------- failing members

TEST(DesignUiModel, FailingRowsAreStrictlyAboveOneWorstFirst) {
    Env e;
    // The strong-column entry is turned round so that larger is worse: for a ratio of about 1.19,
    // 1.2 / 1.19 ≈ 1.008, which places it between K1 at 1.032 and the steel member at 1.0001.
    const auto rows = failing_members_rows(e.listed());
    std::vector<std::string> labels;
    for (const auto& r : rows) labels.push_back(r.label + " | " + r.kind_text);
    // cold-formed 2.0, timber 1.5, slab 1.2, wall 1.1, K1 1.032, the joint's strong column 1.2 /
    // ΣMnc/ΣMnb, steel 1.0001; the pad at exactly 1.0 and the NaN circular column stay out.
    // Members by their type mark and number.
    EXPECT_EQ(labels, (std::vector<std::string>{"B2 #7 | Baja ringan C150", "#6 | Kayu KY8x12", "A1 | Pelat",
                                                "A2 | Dinding", "K1 #1 | Kolom K40x40",
                                                "J3 arah X | Kolom kuat – balok lemah", "#5 | Baja WF200"}));
    EXPECT_EQ(rows[0].target_member, std::optional<std::size_t>(6));
    EXPECT_EQ(rows[1].target_member, std::optional<std::size_t>(5));
    EXPECT_EQ(rows[2].target_area, std::optional<std::size_t>(0));
    EXPECT_FALSE(rows[2].target_member);
    EXPECT_EQ(rows[3].target_area, std::optional<std::size_t>(1));
    EXPECT_FALSE(rows[5].target_member || rows[5].target_area);  // a joint: nothing to select
}

TEST(DesignUiModel, EqualFailingRatiosKeepCollectionOrder) {
    Env e;
    DesignResults& d = e.f.d;
    d.beams[0].ratio = d.columns[0].ratio = d.steel[0].ratio = d.slabs[0].ratio = 1.3;
    d.foundations[0].ratio = d.timber[0].ratio = d.walls[0].ratio = 1.3;
    // Replaces the NaN that keeps this column out of the list in the fixture, so it now takes its
    // place among the equal ratios.
    d.circular_columns[0].ratio = 1.3;
    // Set before the list is built, because the kind texts are made in the language in force then.
    const EnglishScope lang(true);
    std::vector<std::string> kinds;
    for (const auto& r : failing_members_rows(e.listed())) kinds.push_back(r.kind_text);
    // worst first; the equal ones in the list's kind order
    EXPECT_EQ(kinds, (std::vector<std::string>{"Cold-formed C150", "Beam B30x50", "Column K40x40", "Steel WF200",
                                               "Timber KY8x12", "Circular column KB40", "Slab", "Wall", "Footing",
                                               "Strong column – weak beam"}));
}

TEST(DesignUiModel, FailingClicksReplaceTheSelection) {
    Env e;
    // Sorted worst first, so row 1 is the timber member on frame 5 and row 2 the slab on area 0.
    const auto rows = failing_members_rows(e.listed());
    App app;
    app.ws.selection.frames = {0, 1};
    apply_failing_click(app.ws, rows[2]);  // the slab
    EXPECT_TRUE(app.ws.selection.frames.empty());
    EXPECT_EQ(app.ws.selection.areas, (std::set<std::size_t>{0}));
    FailingRow footing;
    footing.label = "J1";
    // The row has no target, yet the click still clears the old selection instead of leaving the
    // slab selected.
    apply_failing_click(app.ws, footing);  // a footing row selects nothing
    EXPECT_TRUE(app.ws.selection.frames.empty() && app.ws.selection.areas.empty());
    apply_failing_click(app.ws, rows[1]);  // the timber member
    EXPECT_EQ(app.ws.selection.frames, (std::set<std::size_t>{5}));
}

// The development table prints the hook length of the design record: D19 at fc' 25, fy 420
// outside special frames, ldh = 0.24·420·19/√25 = 383.04 mm (SNI 2847:2019 §25.4.3.1).
TEST(DesignUiModel, DevelopmentTableShowsTheHookOfTheRecord) {
    Env e;
    // Puts a computed record in place of the fixture's. The lower bounds, 8 · 19 = 152 mm and 150
    // mm, do not govern, and 383.04 prints as 383.
    e.f.d.developments[0] = bar_development(true, 0, 19, 25, 420, false);
    const auto cells = texts(grid_row_cells(e.in(), DesignGrid::Development, {0, 0}));
    ASSERT_GE(cells.size(), 6u);
    EXPECT_EQ(cells[5], "383");
}

}  // namespace
}  // namespace tavik
