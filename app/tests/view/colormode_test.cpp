/*
 * Checks which colour and legend row each frame member gets in the colour modes, and how the
 * legend is painted. Most tests build a small project, pass it to member_colours and compare two
 * results: colours, indexed by frame, and legend, one row per key or class with the number of
 * members in it. The legend box is then painted straight onto a painter with made-up rows, and
 * lastly through a whole plan pane. Display language is shared state outside the project, so tests
 * that compare translated text set it first through a guard object that restores it.
 */
#include "view/colormode.hpp"

#include "base/text.hpp"
#include "fixtures/project_fixture.hpp"
#include "view/view_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

namespace tavik {
namespace {

using fixture::frame;
using fixture::joint;

// Inside this namespace the name hides the nan function that <cmath> may declare globally, so
// plain nan in the tables below is this value.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// Sets the language for one test and puts it back.
struct Language {
    // The default initialiser runs before the constructor body, so this holds the language in
    // force before set_english changes it.
    bool was = english();
    explicit Language(bool en) { set_english(en); }
    ~Language() { set_english(was); }
};

// Pins both sides of the band edges. A lower edge belongs to the band it opens (0.2999 is still
// dark blue, 0.30 is light blue), but 1.00 stays in the orange band and red begins just above it.
// Negative ratios fall into the first band. Both infinities are grey like NaN, so an infinite
// ratio does not show as red.
TEST(ColorMode, RatioColourFollowsTheBands) {
    struct Case {
        double r;
        paint::Rgba colour;
    };
    const Case cases[] = {
        {-0.5, {25, 60, 170, 255}},   {0.0, {25, 60, 170, 255}},    {0.2999, {25, 60, 170, 255}},
        {0.30, {70, 140, 255, 255}},  {0.49, {70, 140, 255, 255}},  {0.50, {60, 200, 110, 255}},
        {0.70, {235, 210, 60, 255}},  {0.90, {250, 140, 40, 255}},  {1.00, {250, 140, 40, 255}},
        {1.0001, {235, 50, 50, 255}}, {50.0, {235, 50, 50, 255}},   {nan, {130, 130, 130, 255}},
        {inf, {130, 130, 130, 255}},  {-inf, {130, 130, 130, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(ratio_color(c.r), c.colour);
    }
    // The labels use a decimal comma, and looking them up through ratio_band ties each text to the
    // same edges as the colours: 0.30 opens the second band and 1.00 still closes the fifth.
    EXPECT_STREQ(k_ratio_bands[ratio_band(0.30)].label, "0,30 – 0,50");
    EXPECT_STREQ(k_ratio_bands[ratio_band(1.00)].label, "0,90 – 1,00");
}

// The first flag asks for pass/fail and the second for ratio. With both set the first decides, and
// the mode in the last argument counts only when both are off.
TEST(ColorMode, PassFailWinsOverRatioOverTheChosenMode) {
    EXPECT_EQ(effective_color_mode(true, true, ColorMode::Section), ColorMode::DesignStatus);
    EXPECT_EQ(effective_color_mode(false, true, ColorMode::Section), ColorMode::DesignRatio);
    EXPECT_EQ(effective_color_mode(false, false, ColorMode::Size), ColorMode::Size);
}

// Builds one frame per section, in list order, so frame s carries section s and colours[s] can be
// read as the colour of that section. All frames share the same two joints, which is enough where
// the key comes from the section or its material and not from the geometry.
Project with_sections(std::vector<FrameSection> sections) {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 2.35e7, 0.2, 24, 25000, 0, false});
    p.sections = std::move(sections);
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 5, 0, 0);
    for (std::size_t s = 0; s < p.sections.size(); ++s) frame(p, a, b, s);
    return p;
}

TEST(ColorMode, SeventeenthSectionTakesTheFirstPaletteColourAgain) {
    std::vector<FrameSection> sections;
    for (int k = 17; k >= 1; --k) {  // listed backwards: the rank is by name, not by index
        // The zero padding makes order by text equal order by number. Without it S10 would sort
        // before S2 and the expected ranks would no longer hold.
        char name[16];
        std::snprintf(name, sizeof name, "S%02d", k);
        sections.push_back(fixture::rect_section(name, 300, 500));
    }
    const Project p = with_sections(sections);
    const MemberColours mc = member_colours(p, ColorMode::Section, {}, true);
    ASSERT_EQ(mc.legend.size(), 17u);
    EXPECT_EQ(mc.legend[0].key, "S01");
    EXPECT_EQ(mc.legend[16].key, "S17");
    EXPECT_EQ(mc.legend[0].colour, (paint::Rgba{86, 156, 214, 255}));
    EXPECT_EQ(mc.legend[1].colour, (paint::Rgba{230, 126, 34, 255}));
    // Ranks count from 0, so S17 has rank 16 and comes round to the colour of rank 0.
    EXPECT_EQ(mc.legend[16].colour, mc.legend[0].colour);
    EXPECT_EQ(mc.colours[0], mc.legend[16].colour);               // frame 0 carries S17
    // Frame k carries section 17 - k, so frame 15 has S02, which is rank 1 and takes the second
    // palette colour.
    EXPECT_EQ(mc.colours[15], (paint::Rgba{230, 126, 34, 255}));  // S02
    for (const LegendEntry& e : mc.legend) EXPECT_EQ(e.count, 1u);
}

// The order of size rows comes from the key text alone: the numbers in it are multiplied. A single
// diameter is therefore not squared, and Ø500 (500) sorts ahead of 50×50 (2500) although it is the
// larger section.
TEST(ColorMode, SizeKeysOrderByTheProductOfTheirNumbers) {
    FrameSection circle = fixture::rect_section("C", 0, 0);
    circle.shape = shape::Circle{500};
    FrameSection pipe = fixture::rect_section("P", 0, 0);
    pipe.shape = shape::Pipe{168.3, 7.1};
    FrameSection empty = fixture::rect_section("G", 0, 0);
    empty.shape = shape::General{};
    Project p = with_sections(
        {fixture::rect_section("A", 300, 600), circle, fixture::rect_section("B", 250, 250), pipe, empty});
    // Joints 0 and 1 are the pair made by with_sections. This sixth frame reuses section 0, so the
    // legend keeps five rows and the 300×600 row counts 2.
    frame(p, 0, 1, 0);  // a second 300×600 member
    EXPECT_EQ(color_key(p, ColorMode::Size, 0), "300×600");
    EXPECT_EQ(color_key(p, ColorMode::Size, 1), "Ø500");
    EXPECT_EQ(color_key(p, ColorMode::Size, 3), "Ø168.3×7.1");
    EXPECT_EQ(color_key(p, ColorMode::Size, 4), "50×50");  // a section without size counts 50 mm each way
    EXPECT_DOUBLE_EQ(size_key_order("Ø168.3×7.1"), 168.3 * 7.1);
    // With no number to multiply, the result is the empty product, 1.
    EXPECT_DOUBLE_EQ(size_key_order("no number"), 1.0);
    const MemberColours mc = member_colours(p, ColorMode::Size, {}, true);
    ASSERT_EQ(mc.legend.size(), 5u);
    // products: 50×50 = 2500, Ø500 = 500, Ø168.3×7.1 = 1194.93, 250×250 = 62500, 300×600 = 180000
    EXPECT_EQ(mc.legend[0].key, "Ø500");
    EXPECT_EQ(mc.legend[1].key, "Ø168.3×7.1");
    EXPECT_EQ(mc.legend[2].key, "50×50");
    EXPECT_EQ(mc.legend[3].key, "250×250");
    EXPECT_EQ(mc.legend[4].key, "300×600");
    EXPECT_EQ(mc.legend[4].count, 2u);
    EXPECT_EQ(mc.colours[0], mc.legend[4].colour);
}

// Each material kind builds its grade text from a different property: concrete from its strength,
// steel from its yield stress, timber from its name and modulus, and any other kind from the name
// alone.
TEST(ColorMode, GradeKeyByMaterialKind) {
    Project p;
    p.materials = {
        {"K25", MaterialKind::Concrete, 2.35e7, 0.2, 24, 24900, 0, false},
        {"BJ 41", MaterialKind::Steel, 2e8, 0.3, 78.5, 250000, 410000, false},
        {"Kelas A", MaterialKind::Timber, 1.2e7, 0.3, 8, 40000, 0, false},
        {"Aluminium", MaterialKind::Other, 7e7, 0.3, 27, 100000, 0, false},
    };
    // Five sections over four materials: the second argument is the material index, so the last
    // section points one past the end of the list on purpose.
    for (std::size_t m = 0; m < 5; ++m) p.sections.push_back(fixture::rect_section("S", m, 300, 500));
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 3);
    for (std::size_t s = 0; s < 5; ++s) frame(p, a, b, s);
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 0), "fc' 25 MPa");  // 24 900 kPa = 24.9 MPa
    // Taken from the yield stress, 250000 kPa / 1000 = 250 MPa, not from the 410000 that follows
    // it.
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 1), "fy 250 MPa");
    // The modulus is converted like the strengths: 1.2e7 kPa / 1000 = 12000 MPa.
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 2), "Kelas A (Ew 12000 MPa)");
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 3), "Aluminium");
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 4), "Aluminium");  // material index 4 clamps to the last
    EXPECT_EQ(color_key(p, ColorMode::Default, 0), "");                 // no key outside modes 1, 2, 4
    // a project without materials has no grade and counts as Other, without reading outside the list
    p.materials.clear();
    // The sections still hold indices 0 to 4 here, so clamping to the last entry cannot help with
    // an empty list and the empty case needs its own handling.
    EXPECT_EQ(color_key(p, ColorMode::MaterialGrade, 0), "");
    const MemberColours mc = member_colours(p, ColorMode::MaterialType, {}, true);
    ASSERT_EQ(mc.legend.size(), 1u);
    EXPECT_EQ(mc.legend[0].colour, (paint::Rgba{160, 110, 200, 255}));
    EXPECT_EQ(mc.legend[0].count, 5u);
}

// One project of four frames serves five modes, so the frame order is fixed: 0 column, 1 and 2
// beams, 3 truss diagonal. In the class modes a class without members gets no legend row, so row
// numbers depend on which classes are present.
TEST(ColorMode, ClassModesColourAndListOnlyClassesPresent) {
    Language id(false);
    Project p;
    p.materials = {{"K25", MaterialKind::Concrete, 2.35e7, 0.2, 24, 25000, 0, false},
                   {"BJ 37", MaterialKind::Steel, 2e8, 0.3, 78.5, 240000, 370000, false}};
    p.sections = {fixture::rect_section("K", 0, 400, 400), fixture::rect_section("B", 1, 300, 500)};
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 0, 0, 3), c = joint(p, 5, 0, 3), d = joint(p, 10, 0, 3);
    frame(p, a, b, 0);  // column, fixed – fixed, concrete
    frame(p, b, c, 1);  // beam, pinned at i, steel
    p.frames.back().release_i = true;
    frame(p, c, d, 1);  // beam, pinned both ends
    p.frames.back().release_i = p.frames.back().release_j = true;
    // Runs from (0, 0, 0) to (5, 0, 3), neither vertical nor level, and has no end releases. Only
    // the truss flag set next puts it in the truss class, both for fixity and for role.
    frame(p, a, c, 1);  // truss diagonal
    p.frames.back().truss = true;

    const MemberColours fix = member_colours(p, ColorMode::EndFixity, {}, true);
    EXPECT_EQ(fix.colours[0], (paint::Rgba{40, 170, 220, 255}));
    EXPECT_EQ(fix.colours[1], (paint::Rgba{240, 170, 40, 255}));
    EXPECT_EQ(fix.colours[2], (paint::Rgba{230, 70, 70, 255}));
    EXPECT_EQ(fix.colours[3], (paint::Rgba{170, 120, 230, 255}));
    ASSERT_EQ(fix.legend.size(), 4u);
    EXPECT_EQ(fix.legend[3].key, "Truss (aksial saja)");

    const MemberColours kind = member_colours(p, ColorMode::MaterialType, {}, true);
    // Section K uses material 0 and section B material 1, so the column is the one concrete member
    // and the other three frames are steel.
    ASSERT_EQ(kind.legend.size(), 2u);  // no timber, no other
    EXPECT_EQ(kind.legend[0].key, "Beton");
    EXPECT_EQ(kind.legend[0].count, 1u);
    EXPECT_EQ(kind.legend[1].key, "Baja");
    EXPECT_EQ(kind.legend[1].count, 3u);

    const MemberColours role = member_colours(p, ColorMode::Role, {}, true);
    EXPECT_EQ(role.colours[0], (paint::Rgba{230, 126, 34, 255}));
    EXPECT_EQ(role.colours[1], (paint::Rgba{86, 156, 214, 255}));
    EXPECT_EQ(role.colours[3], (paint::Rgba{170, 120, 230, 255}));
    // The diagonal counts as a truss and not as bracing, which is why only column, beam and truss
    // remain.
    ASSERT_EQ(role.legend.size(), 3u);  // no bracing
    EXPECT_EQ(role.legend[0].key, "Kolom (K)");
    EXPECT_EQ(role.legend[2].key, "Truss (T)");

    // design status: pass at exactly 1.0, fail above, not designed for NaN and past the list
    const std::vector<double> ratios{1.0, 1.2, nan};
    // There are three ratios for four frames. Frame 2 has NaN and frame 3 has no entry at all, and
    // both end in the same grey row, hence its count of 2.
    const MemberColours st = member_colours(p, ColorMode::DesignStatus, ratios, true);
    EXPECT_EQ(st.colours[0], (paint::Rgba{40, 190, 90, 255}));
    EXPECT_EQ(st.colours[1], (paint::Rgba{235, 45, 45, 255}));
    EXPECT_EQ(st.colours[2], (paint::Rgba{130, 130, 130, 255}));
    EXPECT_EQ(st.colours[3], (paint::Rgba{130, 130, 130, 255}));
    ASSERT_EQ(st.legend.size(), 3u);
    EXPECT_EQ(st.legend[2].count, 2u);

    // The default mode has no legend but still sets the truss apart from the other members by
    // colour.
    const MemberColours def = member_colours(p, ColorMode::Default, {}, false);
    EXPECT_EQ(def.colours[0], (paint::Rgba{30, 100, 190, 255}));
    EXPECT_EQ(def.colours[3], (paint::Rgba{180, 140, 255, 255}));
    EXPECT_TRUE(def.legend.empty());
}

// Ratio mode differs from the class modes: its six bands stay listed at count 0 so the scale can
// be read in full, and only the row for undesigned members comes and goes.
TEST(ColorMode, RatioModeWithoutResultsListsEveryBandAndTheUndesigned) {
    Language en(true);
    const Project p = with_sections({fixture::rect_section("A", 300, 500), fixture::rect_section("B", 300, 500)});
    const MemberColours mc = member_colours(p, ColorMode::DesignRatio, {}, true, Lang::En);
    for (const paint::Rgba& c : mc.colours) EXPECT_EQ(c, (paint::Rgba{130, 130, 130, 255}));
    ASSERT_EQ(mc.legend.size(), 7u);
    for (std::size_t b = 0; b < 6; ++b) EXPECT_EQ(mc.legend[b].count, 0u);
    EXPECT_EQ(mc.legend[6].key, "Not designed");
    EXPECT_EQ(mc.legend[6].count, 2u);
    // with every member designed the grey row goes
    const std::vector<double> ratios{0.30, 1.0};
    const MemberColours d = member_colours(p, ColorMode::DesignRatio, ratios, true, Lang::En);
    ASSERT_EQ(d.legend.size(), 6u);
    // 0.30 opens band 1 and 1.0 closes band 4, so these two rows hold one member each.
    EXPECT_EQ(d.legend[1].count, 1u);
    EXPECT_EQ(d.legend[4].count, 1u);
}

// Copies the texts in the order they were painted. The legend checks index into that order: title
// at 0, then key and count for each row (1 and 2 for the first), then the line for the rows left
// out.
std::vector<paint::Text> texts_of(const paint::Painter& out) {
    std::vector<paint::Text> v;
    for (const auto& q : out.prims)
        if (const auto* t = std::get_if<paint::Text>(&q)) v.push_back(*t);
    return v;
}

// Numbering from 10 keeps each key at three characters for the row counts used here, shorter than
// either title, so a key sets the box width only where a test lengthens one. The count equals the
// row index, so the first row shows 0.
std::vector<LegendEntry> rows(std::size_t n) {
    std::vector<LegendEntry> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back({"S" + std::to_string(10 + i), {1, 2, 3, 255}, i});
    return v;
}

TEST(ColorMode, LegendBoxSizeRowsAndMoreLine) {
    {
        Language en(true);
        // large pane: k = 1, 14 rows and "+6 more"; c = 7 (title "Section"):
        // width 70 + 6.4 × 7 = 114.8, height 24 + 17 × 15 + 6 = 285, 8 points in from the corner
        paint::Painter out;
        paint_legend_box(out, {0, 0, 1000, 800}, "Section", rows(20), true, Lang::En);
        // The box has to be the first primitive, since later ones are painted over it. at() throws
        // if nothing was painted, so the test fails instead of reading past the end.
        const auto* box = std::get_if<paint::Rect>(&out.prims.at(0));
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->min.x, 992.0 - 114.8, 1e-3);
        EXPECT_NEAR(box->min.y, 792.0 - 285.0, 1e-3);
        EXPECT_FLOAT_EQ(box->max.x, 992.0f);
        EXPECT_FLOAT_EQ(box->max.y, 792.0f);
        EXPECT_EQ(box->fill, (paint::Rgba{20, 24, 31, 200}));
        const auto t = texts_of(out);
        // One title, a key and a count for each of 14 rows, and the closing line: 30 texts.
        ASSERT_EQ(t.size(), 1u + 2u * 14u + 1u);
        EXPECT_EQ(t.front().text, "Section");
        EXPECT_FLOAT_EQ(t.front().size, 11.5f);
        EXPECT_EQ(t.back().text, "+6 more");
        // The box top is 792 - 285 = 507. Rows start 24 below it and are 17 apart, so the closing
        // line takes the place of a fifteenth row.
        EXPECT_NEAR(t.back().at.y, 507.0 + 24.0 + 17.0 * 14.0, 1e-3);
        EXPECT_EQ(t[2].text, "0");  // the first row's count, right-aligned
        EXPECT_EQ(t[2].anchor, paint::Anchor::RightTop);
        // Right-aligned text is anchored at its right end, here 6 points inside the box edge at
        // 992.
        EXPECT_FLOAT_EQ(t[2].at.x, 986.0f);
    }
    {
        Language id(false);
        // a 500 × 300 pane is compact: k = 0.8, six rows; the longest key sets the width
        paint::Painter out;
        std::vector<LegendEntry> r = rows(8);
        // Ø and × take two bytes each in UTF-8, so this key is 20 bytes long. The expected width
        // holds only if characters are counted: 0.8 × (70 + 6.4 × 18) = 148.16.
        r[2].key = "Ø168.3×7.1 panjang";  // 18 characters, more than "Penampang" (9)
        paint_legend_box(out, {0, 0, 500, 300}, "Penampang", r, false);
        const auto* box = std::get_if<paint::Rect>(&out.prims.at(0));
        ASSERT_NE(box, nullptr);
        EXPECT_NEAR(box->max.x - box->min.x, 0.8 * (70.0 + 6.4 * 18.0), 1e-3);
        // Seven lines are six rows and the closing one: 0.8 × (24 + 119) + 6 = 120.4. The final 6
        // points are not scaled with the rest.
        EXPECT_NEAR(box->max.y - box->min.y, 0.8 * (24.0 + 17.0 * 7.0) + 6.0, 1e-3);
        EXPECT_EQ(box->fill, (paint::Rgba{255, 255, 255, 215}));
        const auto t = texts_of(out);
        ASSERT_EQ(t.size(), 1u + 2u * 6u + 1u);
        EXPECT_EQ(t.back().text, "+2 lainnya");
        EXPECT_FLOAT_EQ(t[1].size, 0.8f * 11.0f);
    }
    // all rows fit: no more line
    paint::Painter fit;
    paint_legend_box(fit, {0, 0, 1000, 800}, "Section", rows(3), true);
    // The title plus a key and a count for each of three rows.
    EXPECT_EQ(texts_of(fit).size(), 7u);
    // panes too small, or no rows: nothing
    for (const ScreenRect r : {ScreenRect{0, 0, 239, 800}, ScreenRect{0, 0, 800, 199}}) {
        paint::Painter out;
        paint_legend_box(out, r, "Section", rows(3), true);
        EXPECT_TRUE(out.prims.empty());
    }
    paint::Painter none;
    paint_legend_box(none, {0, 0, 1000, 800}, "Section", {}, true);
    EXPECT_TRUE(none.prims.empty());
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

// The legend box in a painted pane: three sections on three members of a plan.
test::PlanPane legend_pane(ColorMode mode) {
    test::PlanPane t;
    // With the grid off, the lines in the painted pane are the members alone, which the line count
    // below relies on.
    t.flags.show_grid = false;
    for (const char* name : {"K1", "K2", "K3"}) t.p.sections.push_back(fixture::rect_section(name, 300, 300));
    // The order in which the two joint calls run is unspecified in C++, so joint numbers may
    // differ between compilers. Frame order follows s either way, and the tests rely on that
    // alone.
    for (std::size_t s = 0; s < 3; ++s)
        fixture::frame(t.p, fixture::joint(t.p, double(s), 0, 0), fixture::joint(t.p, double(s), 2, 0), s);
    t.color_mode = mode;
    return t;
}

// Recognises the legend box by its corner radius. The exact comparison works because 6 is
// representable in a float, but another rectangle with the same radius would be counted too.
std::size_t rounded_boxes(const test::PlanPane& t) {
    std::size_t n = 0;
    for (const auto& r : t.prims_of<paint::Rect>())
        if (r.rounding == 6.0f) ++n;
    return n;
}

TEST(ColorMode, PaneShowsItsLegendOnlyWhenAsked) {
    Language en(true);
    {
        test::PlanPane t = legend_pane(ColorMode::Section);
        t.paint();
        EXPECT_EQ(rounded_boxes(t), 1u);
        const auto all = paint::texts(t.out);
        EXPECT_NE(std::find(all.begin(), all.end(), "Section"), all.end());
        EXPECT_NE(std::find(all.begin(), all.end(), "K3"), all.end());
        // members take their section's palette colour
        const auto lines = t.prims_of<paint::Line>();
        ASSERT_EQ(lines.size(), 3u);
        // Frame 2 carries K3, rank 2 by name, so it takes the third palette colour.
        EXPECT_EQ(lines[2].stroke.color, (paint::Rgba{46, 204, 113, 255}));
    }
    struct Case {
        const char* name;
        ColorMode mode;
        bool show_legend, legend_pane;
    };
    // Each case switches off just one of the three conditions, so a box that still appears points
    // to the condition being ignored.
    const Case none[] = {
        {"default mode", ColorMode::Default, true, true},
        {"legend switched off", ColorMode::Section, false, true},
        {"not the active pane of several", ColorMode::Section, true, false},
    };
    for (const Case& c : none) {
        SCOPED_TRACE(c.name);
        test::PlanPane t = legend_pane(c.mode);
        // These cases call paint_model_view directly instead of t.paint(), so that the two legend
        // flags can be set on the input. The membership sets handed to that input therefore have
        // to be built here first.
        build_membership(t.p, t.sel, t.sets);
        ModelViewInput in{t.p, t.sets, {}, t.flags, true, c.mode, false, {}, false};
        in.show_legend = c.show_legend;
        in.legend_pane = c.legend_pane;
        paint_model_view(t.view, in, t.canvas, t.out, t.scene);
        EXPECT_EQ(rounded_boxes(t), 0u);
    }
}

}  // namespace
}  // namespace tavik
