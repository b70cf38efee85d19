#include "checks/fixloop.hpp"

#include <gtest/gtest.h>

#include "fixtures/project_fixture.hpp"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tavik {
namespace {

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// One square slab of side `l` m on four corners, type 0 of `t` mm, concrete fc' 25.
Project slab_project(double l, double t) {
    Project p = fixture::two_material_project();
    p.slab_types[0].thickness_mm = t;
    const std::size_t a = fixture::joint(p, 0, 0, 3), b = fixture::joint(p, l, 0, 3), c = fixture::joint(p, l, l, 3),
                      d = fixture::joint(p, 0, l, 3);
    fixture::area(p, {a, b, c, d});
    return p;
}

// A stand-in slab design: t min fixed, flexure passing when `flexure_ok` says so; every type tried is kept.
struct SlabStub {
    double t_min = 100.0;
    std::function<bool(const SlabType&)> flexure_ok = [](const SlabType&) { return true; };
    std::vector<SlabType> tried;
    SlabDesigner designer() {
        return [this](const Project&, std::size_t area, const SlabType& t) -> std::optional<SlabDesign> {
            tried.push_back(t);
            SlabDesign s;
            s.area = area;
            s.ratio_t = t_min / t.thickness_mm;
            s.ratio = std::max(s.ratio_t, flexure_ok(t) ? 0.8 : 1.2);
            return s;
        };
    }
};

struct SlabCase {
    const char* what;
    double t;
    bool own_bars;
    double bar_d, bar_s;
    double t_min;
    std::function<bool(const SlabType&)> flexure_ok;
    std::optional<SlabType> expected;  // thickness, bars
};

SlabType slab(double t, double d = 0, double s = 0) {
    SlabType x;
    x.thickness_mm = t;
    x.rebar_d = d;
    x.rebar_s = s;
    return x;
}

TEST(FixLoop, FixSlabStepsThicknessAndBars) {
    const auto never = [](const SlabType&) { return false; };
    const SlabCase cases[] = {
        // ceil(120·1.3/10 − 1e-9)·10 = ceil(15.6)·10 = 160
        {"t min jump", 120, false, 0, 0, 156, [](const SlabType&) { return true; }, slab(160)},
        // own bars: 200, 175, 150, 125, 100, then Ø13 at 200, 175
        {"own bars first", 150, true, 10, 200, 100,
         [](const SlabType& t) { return t.rebar_d >= 13 && t.rebar_s <= 175; }, slab(150, 13, 175)},
        // Ø25 at 100 is the last bar: thicker, 10 mm per design
        {"last bar thickens", 150, true, 25, 100, 100, [](const SlabType& t) { return t.thickness_mm >= 170; },
         slab(170, 25, 100)},
        {"no own bars thickens", 120, false, 0, 0, 100, [](const SlabType& t) { return t.thickness_mm >= 150; },
         slab(150)},
        {"400 → 410 is past the limit", 400, false, 0, 0, 100, never, std::nullopt},
        {"passes already", 150, false, 0, 0, 100, [](const SlabType&) { return true; }, std::nullopt},
    };
    for (const SlabCase& c : cases) {
        SCOPED_TRACE(c.what);
        Project p = slab_project(4, c.t);
        p.slab_types[0].check_mode = c.own_bars;
        p.slab_types[0].rebar_d = c.bar_d;
        p.slab_types[0].rebar_s = c.bar_s;
        SlabStub stub;
        stub.t_min = c.t_min;
        stub.flexure_ok = c.flexure_ok;
        const auto r = fix_slab(p, 0, stub.designer());
        ASSERT_EQ(r.has_value(), c.expected.has_value());
        EXPECT_LE(stub.tried.size(), 41u);
        if (!r) continue;
        EXPECT_EQ(r->name, "S120");  // the type keeps its name
        EXPECT_DOUBLE_EQ(r->thickness_mm, c.expected->thickness_mm);
        if (c.own_bars) {
            EXPECT_DOUBLE_EQ(r->rebar_d, c.expected->rebar_d);
            EXPECT_DOUBLE_EQ(r->rebar_s, c.expected->rebar_s);
        }
    }
    // the spacings tried in order with own bars Ø10 at 200 (the first design is repeated by the loop)
    Project p = slab_project(4, 150);
    p.slab_types[0].check_mode = true;
    p.slab_types[0].rebar_d = 10;
    p.slab_types[0].rebar_s = 200;
    SlabStub stub;
    stub.flexure_ok = [](const SlabType& t) { return t.rebar_d >= 13 && t.rebar_s <= 150; };
    fix_slab(p, 0, stub.designer());
    std::vector<std::pair<double, double>> bars;
    for (const SlabType& t : stub.tried) bars.emplace_back(t.rebar_d, t.rebar_s);
    const std::vector<std::pair<double, double>> expected{{10, 200}, {10, 200}, {10, 175}, {10, 150}, {10, 125},
                                                          {10, 100}, {13, 200}, {13, 175}, {13, 150}};
    EXPECT_EQ(bars, expected);
}

TEST(FixLoop, FixSlabWithTheSlabDesign) {
    // 5.1 m square panel without beams, fy 420: t min = 5100·(0.8 + 420/1400)/36 = 155.8 mm
    // (SNI 2847 Tabel 8.3.1.1); 120 mm gives 1.299 and the jump ceil(15.58)·10 = 160 mm, where
    // qu = 1.4·0.16·24 = 5.38 kPa and M = 0.5·5.38·5.1²/10 = 7.0 kN·m/m pass easily.
    const Project p = slab_project(5.1, 120);
    const auto r = fix_slab(p, 0);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->thickness_mm, 160);
    EXPECT_FALSE(fix_slab(p, 7));  // no such area
    Project none = p;
    none.areas[0].slab = 5;
    EXPECT_FALSE(fix_slab(none, 0));  // no such type
}

TEST(FixLoop, NextBarLadder) {
    EXPECT_EQ(next_bar(10), 13.0);
    EXPECT_EQ(next_bar(12.4), 13.0);
    EXPECT_EQ(next_bar(12.6), 16.0);
    EXPECT_EQ(next_bar(22), 25.0);
    EXPECT_FALSE(next_bar(24.5));
    EXPECT_FALSE(next_bar(25));
}

// A stand-in footing design: each component ratio from the footing data.
struct FootingStub {
    std::function<double(const Foundation&)> soil = [](const Foundation&) { return 0.5; };
    std::function<double(const Foundation&)> shear = [](const Foundation&) { return 0.5; };
    std::function<double(const Foundation&)> flexure = [](const Foundation&) { return 0.5; };
    std::optional<double> ratio;  // the governing ratio when given, else the largest component
    std::size_t calls = 0;
    FootingDesigner designer() {
        return [this](const Project&, std::size_t joint, const Foundation& f) -> std::optional<FoundationDesign> {
            ++calls;
            FoundationDesign d;
            d.joint = joint;
            d.ratio_soil = soil(f);
            d.ratio_shear = shear(f);
            d.ratio_flexure = flexure(f);
            d.ratio = ratio ? *ratio : std::max({d.ratio_soil, d.ratio_shear, d.ratio_flexure});
            return d;
        };
    }
};

Foundation spread(double b, double l, double h, double d = 16, double s = 150, double qa = 150) {
    Foundation f;
    f.name = "F1";
    f.b_mm = b;
    f.l_mm = l;
    f.h_mm = h;
    f.rebar_d = d;
    f.rebar_s = s;
    f.qa = qa;
    return f;
}

// One supported joint (0) with its own footing `f` and a failing design of it.
struct FootingModel {
    Project p;
    DesignResults d;
};
FootingModel footing_model(const Foundation& f) {
    FootingModel m;
    fixture::joint(m.p, 0, 0, 0, true);
    m.p.foundations.push_back(f);
    m.p.joints[0].foundation = 0;
    FoundationDesign fd;
    fd.joint = 0;
    fd.ratio = 1.2;
    m.d.foundations.push_back(fd);
    return m;
}

struct FootingCase {
    const char* what;
    Foundation start;
    FootingStub stub;
    std::optional<Foundation> expected;  // b, l, h, bars
};

TEST(FixLoop, FixFootingStepsSizeThicknessAndBars) {
    FootingStub soil_1600;
    soil_1600.soil = [](const Foundation& f) { return f.b_mm >= 1600 && f.l_mm >= 1600 ? 0.9 : 1.2; };
    FootingStub depth_500;
    depth_500.flexure = [](const Foundation& f) { return f.h_mm >= 500 ? 0.9 : 1.1; };
    FootingStub soil_never;
    soil_never.soil = [](const Foundation&) { return 1.5; };
    FootingStub shear_never;
    shear_never.shear = [](const Foundation&) { return 1.5; };
    FootingStub not_a_number;  // fails on none of its components
    not_a_number.ratio = k_nan;
    FootingStub passes;
    const FootingCase cases[] = {
        {"soil: one step makes it square", spread(1500, 2000, 400), soil_1600, spread(1600, 1600, 400)},
        {"D25 at 100: thicker by 50 mm per design", spread(1500, 1500, 400, 25, 100), depth_500,
         spread(1500, 1500, 500, 25, 100)},
        {"B 8100 is past the limit", spread(8000, 8000, 600), soil_never, std::nullopt},
        {"h 2050 is past the limit", spread(3000, 3000, 2000), shear_never, std::nullopt},
        {"a ratio that is not a number", spread(1500, 1500, 400), not_a_number, std::nullopt},
        {"passes already", spread(1500, 1500, 400), passes, std::nullopt},
    };
    for (FootingCase c : cases) {
        SCOPED_TRACE(c.what);
        FootingModel m = footing_model(c.start);
        const auto r = fix_footing(m.p, &m.d, 0, c.stub.designer());
        ASSERT_EQ(r.has_value(), c.expected.has_value());
        EXPECT_LE(c.stub.calls, 201u);
        if (!r) continue;
        EXPECT_DOUBLE_EQ(r->b_mm, c.expected->b_mm);
        EXPECT_DOUBLE_EQ(r->l_mm, c.expected->l_mm);
        EXPECT_DOUBLE_EQ(r->h_mm, c.expected->h_mm);
        EXPECT_DOUBLE_EQ(r->rebar_d, c.expected->rebar_d);
        EXPECT_DOUBLE_EQ(r->rebar_s, c.expected->rebar_s);
    }
    // no analysis, no design of the joint: none
    FootingModel m = footing_model(spread(1500, 1500, 400));
    EXPECT_FALSE(fix_footing(m.p, nullptr, &m.d, 0));
    EXPECT_FALSE(fix_footing(m.p, nullptr, 0, soil_1600.designer()));
}

TEST(FixLoop, PileCapJointWithoutFootingStaysAPileCap) {
    // found_kind 1: the design of a joint without its own record is a pile cap, qa 450 kN per pile
    FootingModel m;
    fixture::joint(m.p, 0, 0, 0, true);
    m.p.design.found_kind = 1;
    FoundationDesign fd;
    fd.joint = 0;
    fd.pile = true;
    fd.pile_cap = PileCapDesign{};
    fd.b_mm = fd.l_mm = 1200;
    fd.h_mm = 600;
    fd.qa = 450;
    fd.n_piles = 4;
    fd.ratio = 1.3;
    m.d.foundations.push_back(fd);
    const auto input = footing_input_at(m.p, &m.d, 0);
    ASSERT_TRUE(input);
    EXPECT_TRUE(input->pile);
    EXPECT_EQ(input->n_piles, 4u);
    EXPECT_DOUBLE_EQ(input->pile_d_mm, 400);
    FootingStub stub;
    stub.soil = [](const Foundation&) { return 1.5; };
    EXPECT_FALSE(fix_footing(m.p, &m.d, 0, stub.designer()));
    EXPECT_EQ(fix_all_footings(m.p, &m.d, stub.designer()), 0u);
    EXPECT_TRUE(m.p.foundations.empty());
    EXPECT_FALSE(m.p.joints[0].foundation);
    EXPECT_FALSE(footing_input_at(m.p, nullptr, 0));
}

// A 400 mm footing with a D16 mat under a column type of D22 bars (the column's own design holds
// D19): the hooked dowels need ldh = 0.24·420·22/√25 = 443.52 mm (SNI 2847 §25.4.3.1) and find
// h − 75 − 2·16 above the mat: 293 at 400, 443 at 550 (still short by 0.52), 493 at 600. The
// loop thickens by 50 mm until they fit, the other ratios passing throughout.
TEST(FixLoop, FixFootingThickensForTheColumnDowels) {
    FootingModel m = footing_model(spread(1800, 1800, 400));
    m.p.sections.push_back(fixture::rect_section("K 400×400", 0, 400, 400));
    fixture::frame(m.p, 0, fixture::joint(m.p, 0, 0, 4), 0);
    ColumnDesign own;
    own.frame = 0, own.bar_d = 19;
    m.d.columns.push_back(own);
    ColumnType type;
    type.members = {0}, type.bar_dia = 22;
    m.d.types.columns.push_back(type);
    std::vector<double> depths;
    const FootingDesigner passing = [&](const Project&, std::size_t joint, const Foundation& f) {
        depths.push_back(f.h_mm);
        FoundationDesign d;
        d.joint = joint, d.b_mm = f.b_mm, d.l_mm = f.l_mm, d.h_mm = f.h_mm, d.bar_d = f.rebar_d, d.bar_s = f.rebar_s;
        d.ratio = d.ratio_soil = d.ratio_shear = d.ratio_flexure = 0.5;
        return std::optional<FoundationDesign>(d);
    };
    const auto r = fix_footing(m.p, &m.d, 0, passing);
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->h_mm, 600);
    EXPECT_DOUBLE_EQ(r->b_mm, 1800);
    EXPECT_EQ(depths, (std::vector<double>{400, 400, 450, 500, 550, 600}));
}

// Two 2.0 m footings under columns of a D29 type, replaced by a combined footing 400 mm deep with
// D16 bars along and across it: the hooks need ldh = 0.24·420·29/√25 = 584.64 mm (SNI 2847
// §25.4.3.1) above the bottom mat, h − 75 − 16 − 16: 543 at 650 (short), 593 at 700. Both
// supports get data 700 deep, one record shared, which the combined footing then follows.
TEST(FixLoop, CombinedFootingDeepenedForTheColumnDowels) {
    FootingModel m;
    m.p.sections.push_back(fixture::rect_section("K 400×400", 0, 400, 400));
    ColumnType type;
    type.bar_dia = 29;
    for (const double x : {0.0, 1.9}) {
        const std::size_t base = fixture::joint(m.p, x, 0, 0, true);
        type.members.push_back(fixture::frame(m.p, base, fixture::joint(m.p, x, 0, 4), 0));
        FoundationDesign fd;
        fd.joint = base, fd.b_mm = fd.l_mm = 2000, fd.h_mm = 400, fd.qa = 150, fd.bar_d = 16, fd.bar_s = 150;
        fd.ratio = 584.64 / 293;
        m.d.foundations.push_back(fd);
    }
    m.d.types.columns.push_back(type);
    CombinedFootingDesign c;
    c.joint_a = 0, c.joint_b = 2, c.h_mm = 400, c.b_mm = 2700, c.l_mm = 3100;
    c.bar_bot_d = c.bar_top_d = c.bar_tr_d = 16;
    c.ratio = c.ratio_dowel = 584.64 / 293;
    m.d.combined_footings = {c};

    EXPECT_EQ(fix_combined_footing_depth(m.p, m.d, c), 700.0);
    CombinedFootingDesign deep = c;
    deep.h_mm = 700;
    EXPECT_FALSE(fix_combined_footing_depth(m.p, m.d, deep));

    FootingStub stub;
    // one support's fix (the panel's button) deepens its data to the combined footing's depth
    const std::optional<Foundation> one = fix_footing(m.p, &m.d, 2, stub.designer());
    ASSERT_TRUE(one);
    EXPECT_DOUBLE_EQ(one->h_mm, 700);
    EXPECT_DOUBLE_EQ(one->b_mm, 2000);                         // the support's own plan size kept
    EXPECT_FALSE(fix_footing(m.p, &m.d, 1, stub.designer()));  // the column's top joint has no footing
    EXPECT_EQ(stub.calls, 0u);
    EXPECT_EQ(fix_all_footings(m.p, &m.d, stub.designer()), 2u);
    EXPECT_EQ(stub.calls, 0u);  // not fixed as spread footings of their own
    ASSERT_EQ(m.p.foundations.size(), 1u);
    EXPECT_EQ(m.p.foundations[0].name, "F 2.0×2.0×0.70");
    EXPECT_DOUBLE_EQ(m.p.foundations[0].h_mm, 700);
    EXPECT_EQ(m.p.joints[0].foundation, 0u);
    EXPECT_EQ(m.p.joints[2].foundation, 0u);
}

TEST(FixLoop, StoreJointFootingSharesOrAppends) {
    Project p;
    fixture::joint(p, 0, 0, 0, true);
    fixture::joint(p, 5, 0, 0, true);
    p.foundations.push_back(spread(1500, 1500, 400));
    p.foundations.push_back(spread(1500, 1500, 400));
    p.foundations[1].pile = true;
    p.joints[0].foundation = 1;
    // equal within 0.5 mm and 0.01 kPa: the first spread footing is shared, the pile cap skipped
    store_joint_footing(p, 0, spread(1500.4, 1499.6, 400, 16, 150, 150.005), false);
    EXPECT_EQ(p.joints[0].foundation, 0u);
    EXPECT_EQ(p.foundations.size(), 2u);
    store_joint_footing(p, 1, spread(1500, 1500.5, 400), false);
    ASSERT_EQ(p.foundations.size(), 3u);
    EXPECT_EQ(p.foundations[2].name, "F 1.5×1.5×0.40");
    EXPECT_EQ(p.joints[1].foundation, 2u);
    // in place: the record keeps its name and every joint that uses it changes
    p.joints[0].foundation = 2;
    store_joint_footing(p, 0, spread(1800, 1800, 500), true);
    EXPECT_EQ(p.foundations[2].name, "F 1.5×1.5×0.40");
    EXPECT_DOUBLE_EQ(p.foundations[2].b_mm, 1800);
    EXPECT_EQ(p.joints[1].foundation, 2u);
}

TEST(FixLoop, ApplySlabTypeSharesOrNamesANewType) {
    Project p = slab_project(4, 150);
    p.materials.push_back(p.materials[0]);
    p.materials[2].name = "K30";
    SlabType taken = slab(150, 10, 150);
    taken.name = "Pelat 150 Ø10-150";
    taken.check_mode = true;
    taken.material = 2;  // another concrete: not shared, its name taken
    p.slab_types.push_back(taken);
    SlabType fixed_type = p.slab_types[0];
    fixed_type.check_mode = true;
    fixed_type.rebar_d = 10;
    fixed_type.rebar_s = 150;
    apply_slab_type(p, 0, fixed_type, false);
    ASSERT_EQ(p.slab_types.size(), 3u);
    EXPECT_EQ(p.slab_types[2].name, "Pelat 150 Ø10- (2)");
    EXPECT_EQ(p.areas[0].slab, 2u);
    // a second equal area shares it; a third name in a row counts on
    p.areas.push_back(p.areas[0]);
    p.areas[1].slab = 0;
    apply_slab_type(p, 1, fixed_type, false);
    EXPECT_EQ(p.areas[1].slab, 2u);
    SlabType other = fixed_type;
    other.material = 1;
    apply_slab_type(p, 1, other, false);
    EXPECT_EQ(p.slab_types.back().name, "Pelat 150 Ø10- (3)");
    // all: over the area's own type, its name kept
    SlabType deck = slab(120);
    deck.kind = AreaKind::Deck;
    apply_slab_type(p, 0, deck, true);
    EXPECT_EQ(p.slab_types[2].name, "Pelat 150 Ø10- (2)");
    EXPECT_DOUBLE_EQ(p.slab_types[2].thickness_mm, 120);
    p.areas[1].slab = 0;
    apply_slab_type(
        p, 1,
        [] {
            SlabType d = slab(110);
            d.kind = AreaKind::Deck;
            return d;
        }(),
        false);
    EXPECT_EQ(p.slab_types.back().name, "Deck 110");
}

TEST(FixLoop, FixAllSlabsSkipsShellSlabs) {
    Project p = slab_project(5.1, 120);
    p.areas.push_back(p.areas[0]);
    p.areas[1].shell = true;
    EXPECT_EQ(fix_all_slabs(p), 1u);
    EXPECT_DOUBLE_EQ(p.slab_types[p.areas[0].slab].thickness_mm, 160);
    EXPECT_EQ(p.slab_types[p.areas[0].slab].name, "Pelat 160");
    EXPECT_EQ(p.areas[1].slab, 0u);
}

// Two joints with overlapping spread footings, failing, and one pile cap with overloaded piles.
FootingModel overlap_model(double pile_d) {
    FootingModel m;
    for (double x : {0.0, 1.0, 10.0}) fixture::joint(m.p, x, 0, 0, true);
    Foundation cap;
    cap.name = "PC";
    cap.pile = true;
    cap.pile_d_mm = pile_d;
    m.p.foundations.push_back(cap);
    m.p.joints[2].foundation = 0;
    for (std::size_t j = 0; j < 2; ++j) {
        FoundationDesign fd;
        fd.joint = j;
        fd.b_mm = fd.l_mm = 1500;
        fd.h_mm = 400;
        fd.qa = 150;
        fd.bar_d = 16;
        fd.bar_s = 150;
        fd.ratio = 1.2;
        fd.note = std::string(k_overlap_note) + " pondasi lain";
        m.d.foundations.push_back(fd);
    }
    FoundationDesign pc;
    pc.joint = 2;
    pc.pile = true;
    pc.pile_cap = PileCapDesign{};
    pc.pile_cap->ratio_pile = 1.3;
    pc.ratio = 1.3;
    m.d.foundations.push_back(pc);
    return m;
}

TEST(FixLoop, FixAllFootings) {
    FootingStub soil_1600;
    soil_1600.soil = [](const Foundation& f) { return f.b_mm >= 1600 ? 0.9 : 1.2; };
    {
        SCOPED_TRACE("no pile capacity: overlapping footings fixed like the others; 1200 mm piles stay");
        FootingModel m = overlap_model(1200);
        EXPECT_EQ(fix_all_footings(m.p, &m.d, soil_1600.designer()), 2u);
        ASSERT_EQ(m.p.foundations.size(), 2u);
        EXPECT_EQ(m.p.foundations[1].name, "F 1.6×1.6×0.40");
        EXPECT_EQ(m.p.joints[0].foundation, 1u);
        EXPECT_EQ(m.p.joints[1].foundation, 1u);  // shared
        EXPECT_EQ(m.p.joints[2].foundation, 0u);
    }
    {
        SCOPED_TRACE("a given pile capacity: overlapping footings onto the default pile cap; 1100 mm piles grow");
        FootingModel m = overlap_model(1100);
        m.p.design.pile_qall = 500;
        EXPECT_EQ(fix_all_footings(m.p, &m.d, soil_1600.designer()), 3u);
        ASSERT_EQ(m.p.foundations.size(), 3u);
        EXPECT_EQ(m.p.foundations[1].name, "PC-otomatis 400");
        EXPECT_TRUE(m.p.foundations[1].pile);
        EXPECT_DOUBLE_EQ(m.p.foundations[1].qa, 500);
        EXPECT_DOUBLE_EQ(m.p.foundations[1].rebar_d, 19);
        EXPECT_EQ(m.p.joints[0].foundation, 1u);
        EXPECT_EQ(m.p.joints[1].foundation, 1u);
        EXPECT_EQ(m.p.foundations[2].name, "PC-otomatis 1200");
        EXPECT_DOUBLE_EQ(m.p.foundations[2].pile_d_mm, 1200);
        EXPECT_EQ(m.p.joints[2].foundation, 2u);
    }
    {
        SCOPED_TRACE("a footing whose ratio is above one on none of its components is neither stored nor counted");
        FootingModel m = footing_model(spread(1500, 1500, 400));
        m.p.joints[0].foundation.reset();
        m.p.foundations.clear();
        FootingStub stub;
        stub.ratio = k_nan;
        EXPECT_EQ(fix_all_footings(m.p, &m.d, stub.designer()), 0u);
        EXPECT_TRUE(m.p.foundations.empty());
    }
}

TEST(FixLoop, ScopeChoiceTexts) {
    const ScopeChoice id = scope_choice(Lang::Id, 12, "pelat tipe \"Pelat 150\"");
    EXPECT_EQ(id.this_one, "objek ini saja");
    EXPECT_EQ(id.all, "semua pelat tipe \"Pelat 150\" (12)");
    const ScopeChoice en = scope_choice(Lang::En, 12, "slabs of type \"Pelat 150\"");
    EXPECT_EQ(en.this_one, "this one only");
    EXPECT_EQ(en.all, "all slabs of type \"Pelat 150\" (12)");
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

TEST(FixLoop, EditCandidates) {
    // a slab edit without own bars keeps the type's; the bar mode alone is a change
    SlabType t = slab(120, 13, 200);
    t.name = "S120";
    SlabType c = slab_candidate(t, 120, false, 16, 100);
    EXPECT_EQ(c.name, "S120");
    EXPECT_DOUBLE_EQ(c.rebar_d, 13);
    EXPECT_FALSE(slab_type_differs(t, c));
    c = slab_candidate(t, 120, true, 13, 200);
    EXPECT_TRUE(slab_type_differs(t, c));
    EXPECT_TRUE(slab_type_differs(t, slab_candidate(t, 140, false, 0, 0)));
    // a footing edit is square and never a pile cap; a rectangular record always differs
    struct Case {
        const char* what;
        Foundation f;
        double b;
        bool differs;
    };
    Foundation cap = spread(1500, 1500, 400);
    cap.pile = true;
    const Case cases[] = {
        {"unchanged", spread(1500, 1500, 400), 1500, false},
        {"wider", spread(1500, 1500, 400), 1600, true},
        {"rectangular", spread(1500, 2000, 400), 1500, true},
        {"the piles' fields kept", cap, 1500, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Foundation e = footing_candidate(k.f, k.b, k.f.h_mm, k.f.qa, k.f.rebar_d, k.f.rebar_s);
        EXPECT_DOUBLE_EQ(e.l_mm, k.b);
        EXPECT_FALSE(e.pile);
        EXPECT_EQ(e.name, k.f.name);
        EXPECT_EQ(footing_differs(k.f, e), k.differs);
    }
}

}  // namespace
}  // namespace tavik
