// Footings against hand calculations: a square spread footing (SNI 2847:2019 §13.3, §22.5 and
// §22.6), pile capacity by the N-SPT method of SNI 8460:2017, pile layouts and loads, pile caps
// and the combined footing of two overlapping spread footings.
#include "design/footing.hpp"
#include "design/combined.hpp"
#include "design/design.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <variant>

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double k_pi = std::numbers::pi;

// A 400 × 400 column of 30 MPa concrete on a fixed base joint 0; a 40 MPa material for other
// members; gravity cases D and L.
Project column_project() {
    Project p;
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0.2, 24, 30000, 0, false});
    p.materials.push_back({"K40", MaterialKind::Concrete, 0, 0.2, 24, 40000, 0, false});
    p.sections.push_back(rect_section("K 400×400", 0, 400, 400));
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 4);
    frame(p, 0, 1, 0);
    add_case(p, "D", CaseKind::Dead);
    add_case(p, "L", CaseKind::Live);
    p.design.fy_main = 420;
    return p;
}

// A set with the reaction (FX, FY, FZ, MX, MY) at joint 0 of two joints.
fea::ResultSet reaction_set(const std::string& name, double fz, double mx = 0, double my = 0, double fx = 0) {
    fea::ResultSet s;
    s.name = name;
    s.min.reactions.assign(2, fea::Six{});
    s.min.reactions[0] = {fx, 0, fz, mx, my, 0};
    return s;
}

struct Sets {
    std::vector<fea::ResultSet> all;
    std::vector<const fea::ResultSet*> design;
};

// D 600 kN and L 200 kN; the design set 1.2D + 1.6L = 1040 kN.
Sets gravity_sets() {
    Sets s;
    s.all = {reaction_set("D", 600), reaction_set("L", 200), reaction_set("U", 1040)};
    s.design = {&s.all[2]};
    return s;
}

}  // namespace

// Automatic footing, qa = 150 kPa, Ps = 600 + 200 = 800 kN, Pu = 1040 kN, c = 0.4 m, fc' of the
// column 30 MPa (not the project's 40), fy 420 MPa. The service pressure carries the footing's
// weight W = A·h·24 + (A − c²)·0.9·18 + c²·0.9·24 kN (concrete 24 kN/m³, backfill 18 kN/m³ over the
// 0.9 m from the footing's top to the base joint, the pedestal in concrete).
//   B = ceil(10·√(1.1·800/150))/10 = 2.5 m at h 300: W = 45 + 98.658 + 3.456 = 147.114 kN,
//     q = 947.114/6.25 = 151.54 > 150; B 2.6 m: W = 159.048, q = 141.87
//   qu = 1040/6.76 = 153.85 kPa, Lc = 1.1 m; thickness from 300 mm by 50 mm:
//     h 300, d 209: punching Vu = (6.76 − 0.609²)·153.85 = 982.9 kN > φVc = 0.2475·√30·4·609·209/1000 = 690.2
//     h 350, d 259: punching 973.2 / 925.5 = 1.052
//     h 400, d 309: punching 962.7 / 1188.0 = 0.810, one-way 316.4 / 561.1 = 0.564
//   at h 400: W = 64.896 + 106.92 + 3.456 = 175.272 kN, q = 975.272/6.76 = 144.27 kPa (ratio 0.9618)
//   Mu = 153.85·2.6·1.1²/2 = 242.0 kN·m; ρ = 0.002636 < As,min 1.4/420 → As = 2678 mm²
//   D16 at 201.06·2600/2678 = 195 → 175 mm; As,prov = 2987.2 mm²; φMn = 338.2 kN·m → 0.7155
TEST(Footing, AutomaticSpreadFootingByHand) {
    Project p = column_project();
    const Sets s = gravity_sets();
    const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(f);
    EXPECT_FALSE(f->pile);
    EXPECT_EQ(f->b_mm, 2600);
    EXPECT_EQ(f->l_mm, 2600);
    EXPECT_EQ(f->h_mm, 400);
    EXPECT_NEAR(f->ps, 800, 1e-9);
    EXPECT_NEAR(f->pu, 1040, 1e-9);
    EXPECT_NEAR(f->weight, 175.272, 1e-9);
    EXPECT_NEAR(f->q, 975.272 / 6.76, 1e-9);
    EXPECT_NEAR(f->ratio_soil, 975.272 / 6.76 / 150.0, 1e-9);
    const double punch = (6.76 - 0.709 * 0.709) * (1040 / 6.76) / (0.2475 * std::sqrt(30.0) * 4 * 709 * 309 / 1000);
    EXPECT_NEAR(f->ratio_shear, punch, 1e-9);
    EXPECT_NEAR(f->ratio_shear, 0.810, 5e-4);
    EXPECT_EQ(f->bar_d, 16);
    EXPECT_EQ(f->bar_s, 175);
    EXPECT_NEAR(f->ratio_flexure, 242.0 / 338.23, 1e-3);
    EXPECT_NEAR(f->ratio, 975.272 / 6.76 / 150.0, 1e-9);
    EXPECT_EQ(f->note, "otomatis");

    // a joint that is not held vertically, and one with no load, carry no footing
    p.joints[0].restraint[2] = false;
    EXPECT_FALSE(design_foundations(p, s.all, s.design, 0, nullptr));
    p.joints[0].restraint[2] = true;
    const std::vector<fea::ResultSet> none = {reaction_set("D", 0), reaction_set("L", 0), reaction_set("U", 0)};
    const fea::ResultSet* u = &none[2];
    EXPECT_FALSE(design_foundations(p, none, std::span(&u, 1), 0, nullptr));
    // no load at all but Pu: the smallest footing
    const std::vector<fea::ResultSet> pu_only = {reaction_set("D", 0), reaction_set("L", 0), reaction_set("U", 50)};
    const fea::ResultSet* u2 = &pu_only[2];
    EXPECT_EQ(design_foundations(p, pu_only, std::span(&u2, 1), 0, nullptr)->b_mm, 800);
}

// An assigned 2.0 m footing, h 500, qa 200 kPa, D16 at 50 (stored as 75), with two service
// combinations: S1 = D + L (FZ 600 kN) and S2 with wind (FZ 500 kN, MX 150 kN·m). The footing
// and the soil above weigh W = 4·0.5·24 + 3.84·0.9·18 + 0.16·0.9·24 = 113.664 kN.
//   Ps = 600; q = 713.664/4 = 178.416 kPa → 0.8921; S2: 613.664/4 + 6·150/2³ = 265.916 kPa over
//   4/3·200 → 0.9972, governing
TEST(Footing, AssignedFootingWithAWindServiceCombination) {
    Project p = column_project();
    add_case(p, "W", CaseKind::Wind);
    PCombo s1{"S1",  ComboType::Linear,     {{combo_term::Case{"D"}, 1}, {combo_term::Case{"L"}, 1}},
              false, ComboPurpose::Service, false};
    PCombo s2{"S2",  ComboType::Linear,     {{combo_term::Case{"D"}, 1}, {combo_term::Case{"W"}, 0.6}},
              false, ComboPurpose::Service, false};
    p.combos = {s1, s2};
    p.design.bearing_increase = true;
    Foundation fd;
    fd.b_mm = 2000;
    fd.h_mm = 500;
    fd.qa = 200;
    fd.rebar_d = 16;
    fd.rebar_s = 50;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    Sets s;
    s.all = {reaction_set("D", 400),  reaction_set("L", 200),       reaction_set("W", 0),
             reaction_set("S1", 600), reaction_set("S2", 500, 150), reaction_set("U", 900)};
    s.design = {&s.all[5]};
    const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->ps, 600, 1e-9);
    EXPECT_EQ(f->b_mm, 2000);
    EXPECT_EQ(f->h_mm, 500);
    EXPECT_EQ(f->bar_s, 75);
    EXPECT_NEAR(f->q, 265.916, 1e-9);
    EXPECT_NEAR(f->ratio_soil, 265.916 / (200 * 4.0 / 3.0), 1e-9);
    EXPECT_EQ(f->note, "q termasuk momen dasar; qa × 4/3 (angin/gempa)");
    // the combination that gives q, with its load and base moments
    EXPECT_EQ(f->service_combo, "S2");
    EXPECT_NEAR(f->service_p, 500, 1e-9);
    EXPECT_NEAR(f->service_mx, 150, 1e-9);
    EXPECT_NEAR(f->service_my, 0, 1e-9);

    // without the increase the same combination is checked against qa itself
    p.design.bearing_increase = false;
    const auto g = design_foundations(p, s.all, s.design, 0, nullptr);
    EXPECT_NEAR(g->ratio_soil, 265.916 / 200, 1e-9);
    EXPECT_NE(g->note.find("q > qa — perbesar B"), std::string::npos);

    // no allowable pressure: no size can be found
    p.foundations[0].qa = 0;
    const auto z = design_foundations(p, s.all, s.design, 0, nullptr);
    EXPECT_EQ(z->ratio, 9.9);
    EXPECT_NE(z->note.find("qa"), std::string::npos);
}

// The same 2.0 m footing (W = 113.664 kN) under S1 (FZ 600 kN, no moment) and S2 (FZ 400 kN,
// MX 100 kN·m), with their service envelope beside them. The envelope's upper bounds pair S1's
// 600 kN with S2's 100 kN·m, a load no combination gives:
//   S1: 713.664/4 = 178.416 kPa;  S2: 513.664/4 + 6·100/2³ = 128.416 + 75 = 203.416 kPa, governing
//   the envelope would give 713.664/4 + 75 = 253.416 kPa
TEST(Footing, ServicePressureFromEachCombinationNotTheEnvelope) {
    Project p = column_project();
    PCombo s1{"S1",  ComboType::Linear,     {{combo_term::Case{"D"}, 1}, {combo_term::Case{"L"}, 1}},
              false, ComboPurpose::Service, false};
    PCombo s2{"S2", ComboType::Linear, {{combo_term::Case{"D"}, 1}}, false, ComboPurpose::Service, false};
    PCombo env{"ENVELOPE LAYAN",
               ComboType::Envelope,
               {{combo_term::Combo{"S1"}, 1}, {combo_term::Combo{"S2"}, 1}},
               false,
               ComboPurpose::Service,
               false};
    Foundation fd;
    fd.b_mm = 2000;
    fd.h_mm = 500;
    fd.qa = 200;
    fd.rebar_d = 16;
    fd.rebar_s = 150;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    fea::ResultSet envelope = reaction_set("ENVELOPE LAYAN", 400);
    envelope.kind = fea::ResultKind::MaxMin;
    envelope.max.reactions.assign(2, fea::Six{});
    envelope.max.reactions[0] = {0, 0, 600, 100, 0, 0};
    Sets s;
    s.all = {
        reaction_set("D", 400), reaction_set("L", 200), reaction_set("S1", 600), reaction_set("S2", 400, 100), envelope,
        reaction_set("U", 900)};
    s.design = {&s.all[5]};
    struct Case {
        const char* name;
        std::vector<PCombo> combos;
    };
    for (const Case& c : {Case{"the two combinations", {s1, s2}}, Case{"with their envelope", {s1, s2, env}},
                          Case{"the envelope alone stands for its members", {env, s1, s2}}}) {
        SCOPED_TRACE(c.name);
        p.combos = c.combos;
        const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
        ASSERT_TRUE(f);
        EXPECT_NEAR(f->ps, 600, 1e-9);
        EXPECT_NEAR(f->weight, 113.664, 1e-9);
        EXPECT_NEAR(f->q, 203.416, 1e-9);
        EXPECT_NEAR(f->ratio_soil, 203.416 / 200, 1e-9);
        EXPECT_EQ(f->service_combo, "S2");
        EXPECT_NEAR(f->service_p, 400, 1e-9);
        EXPECT_NEAR(f->service_mx, 100, 1e-9);
    }
    // an envelope whose members are not service combinations of their own still gives them
    PCombo hidden1 = s1, hidden2 = s2;
    hidden1.purpose = hidden2.purpose = ComboPurpose::Strength;
    p.combos = {hidden1, hidden2, env};
    EXPECT_NEAR(design_foundations(p, s.all, s.design, 0, nullptr)->q, 203.416, 1e-9);
    // without S2's moment S1 governs by its load alone: 713.664/4 = 178.416 kPa
    s.all[3] = reaction_set("S2", 400);
    p.combos = {s1, s2};
    const auto g = design_foundations(p, s.all, s.design, 0, nullptr);
    EXPECT_NEAR(g->q, 178.416, 1e-9);
    EXPECT_EQ(g->service_combo, "S1");
    EXPECT_NEAR(g->service_p, 600, 1e-9);
    EXPECT_NEAR(g->service_mx, 0, 1e-9);
}

TEST(Footing, PileCapacityByNspt) {
    const std::vector<SoilLayer> deep = {{20, 30}};
    struct Row {
        const char* name;
        PileSpec pile;
        std::vector<SoilLayer> layers;
        double qa, qt;
    };
    const double perim = k_pi * 0.4, tip_area = k_pi * 0.4 * 0.4 / 4;
    const std::vector<Row> rows = {
        // the engineer's value: Qt = 0.3·Qa
        {"user", {400, 12, 600, 0, 0, false}, deep, 600, 180},
        // Qs = 2·30·π·0.4·12 = 904.8; tip min(40·30·12/0.4, 400·30) = 12000 kPa → Qp = 1508.0
        {"driven",
         {400, 12, 0, 0, 0, false},
         deep,
         (2 * 30 * perim * 12 + tip_area * 12000) / 2.5,
         2 * 30 * perim * 12 / 3},
        {"bored",
         {400, 12, 0, 0, 0, true},
         deep,
         (tip_area * 12000 / 3 + 2 * 30 * perim * 12 / 2) / 2.5,
         2 * 30 * perim * 12 / 2 / 3},
        // 8 m of layers under a 12 m pile: the last 4 m and the tip use the last layer's N = 20
        {"short layers",
         {400, 12, 0, 0, 0, false},
         {{5, 10}, {3, 20}},
         (tip_area * 8000 + perim * (2 * 10 * 5 + 2 * 20 * 3 + 2 * 20 * 4)) / 2.5,
         perim * 380 / 3},
        // the same two layers for a bored pile: (Qp/3 + Qs/2)/2.5, tension Qs/2/3
        {"bored, two layers",
         {400, 12, 0, 0, 0, true},
         {{5, 10}, {3, 20}},
         (tip_area * 8000 / 3 + perim * 380 / 2) / 2.5,
         perim * 380 / 2 / 3},
        // N 70 counts as 50 on the shaft and 60 at the tip: min(40·60·30, 400·60) = 24000 kPa
        {"capped N",
         {400, 12, 0, 0, 0, false},
         {{20, 70}},
         (tip_area * 24000 + 2 * 50 * perim * 12) / 2.5,
         2 * 50 * perim * 12 / 3},
        // the first layer reaches the tip: the deeper one adds nothing
        {"first layer",
         {400, 12, 0, 0, 0, false},
         {{15, 10}, {10, 50}},
         (tip_area * 4000 + 2 * 10 * perim * 12) / 2.5,
         2 * 10 * perim * 12 / 3},
        {"no soil", {400, 12, 0, 0, 0, false}, {}, 0, 0},
        {"no length", {400, 0, 0, 0, 0, false}, deep, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const PileCapacity c = pile_capacity(r.pile, r.layers);
        EXPECT_NEAR(c.qa, r.qa, 1e-9 * std::max(1.0, r.qa));
        EXPECT_NEAR(c.qt, r.qt, 1e-9 * std::max(1.0, r.qt));
    }
    EXPECT_NEAR(pile_capacity({400, 12, 0, 0, 0, false}, deep).qa, 965.1, 0.05);
    EXPECT_EQ(pile_capacity({400, 12, 600, 0, 0, false}, {}).text,
              "Qa = 600 kN/tiang (data penyelidikan tanah), tarik 0,3·Qa");
    EXPECT_EQ(pile_capacity({400, 12, 0, 0, 0, false}, {}).text, "Data N-SPT atau panjang tiang belum diisi");
    EXPECT_EQ(pile_capacity({400, 12, 0, 0, 0, true}, deep).text,
              "Meyerhof (SNI 8460): Qp = 503 kN, Qs = 452 kN (tiang bor: Qp/3, Qs/2), SF 2.5 → Qa = 382 kN; "
              "tarik Qs/3 = 151 kN");
}

// Four piles at s = 1200 mm (±0.6 m): Σx² = 1.44 m²; P 1000 kN, MY 240 kN·m gives
// 250 ± 0.6·240/1.44 = 250 ± 100 kN.
TEST(Footing, PileLayoutsAndLoads) {
    EXPECT_EQ(pile_layout(1, 1200).size(), 1u);
    EXPECT_EQ(pile_layout(6, 1200).size(), 6u);
    EXPECT_EQ(pile_layout(7, 1200).size(), 9u);
    EXPECT_EQ(pile_layout(12, 1200).size(), 9u);
    const auto four = pile_layout(4, 1200);
    const auto [hi, lo] = pile_load_extremes(four, 1000, 0, 240);
    EXPECT_NEAR(hi, 350, 1e-9);
    EXPECT_NEAR(lo, 150, 1e-9);
    const auto [e_hi, e_lo] = pile_load_extremes({}, 1000, 0, 0);
    EXPECT_TRUE(std::isinf(e_hi) && e_hi < 0);
    EXPECT_TRUE(std::isinf(e_lo) && e_lo > 0);
    // three piles: (0, s/√3), (±s/2, −s/(2√3))
    const auto three = pile_layout(3, 1200);
    EXPECT_NEAR(three[0].second, 1200 / std::sqrt(3.0), 1e-9);
    EXPECT_NEAR(three[1].first, -600, 1e-9);
}

// Piles of 400 mm with Qa = 600 kN (Qt 180): Ps = 1500 kN needs three piles (1500/3 = 500);
// the cap spans 2·(600 + 400) = 2000 mm along X and 2·(692.8 + 400) = 2185.6 mm along Y.
TEST(Footing, PileCapCountsLayoutAndMissingCapacity) {
    Project p = column_project();
    p.design.found_kind = 1;
    p.design.pile_d = 400;
    p.design.pile_len = 12;
    p.design.pile_qall = 600;
    Sets s;
    s.all = {reaction_set("D", 1000), reaction_set("L", 500), reaction_set("U", 2000)};
    s.design = {&s.all[2]};
    const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(f && f->pile_cap);
    EXPECT_TRUE(f->pile);
    EXPECT_EQ(f->n_piles, 3u);
    EXPECT_NEAR(f->l_mm, 2000, 1e-9);
    EXPECT_NEAR(f->b_mm, 2 * (1200 / std::sqrt(3.0) + 400), 1e-9);
    // the piles carry the cap and the 0.9 m of soil over it (the pedestal in concrete): the cap of
    // 2.0 × 2.185641 m, 700 mm deep (its punching), W = 4.371281·0.7·24 + (4.371281 − 0.16)·0.9·18 +
    // 0.16·0.9·24 = 73.438 + 68.223 + 3.456 = 145.116 kN: Ps per pile (1500 + 145.116)/3 = 548.372
    // kN; factored (2000 + 1.2·145.116)/3 = 724.713 kN
    EXPECT_EQ(f->h_mm, 700);
    EXPECT_NEAR(f->weight, 145.116, 1e-3);
    EXPECT_NEAR(f->pile_cap->p_max, 548.372, 1e-3);
    EXPECT_NEAR(f->ratio_soil, 548.372 / 600.0, 1e-5);
    EXPECT_NEAR(f->pile_cap->pu_max, 724.713, 1e-3);
    EXPECT_EQ(f->service_combo, "");  // from the gravity cases
    EXPECT_NEAR(f->service_p, 1500, 1e-9);
    EXPECT_EQ(f->top_bar_s, 0.0);  // no pile in tension
    EXPECT_EQ(f->pile_cap->spiral_s, 75);
    EXPECT_GT(f->pile_cap->pile_bars, 0u);

    // a requested count of 7 has no layout: 9 piles are laid out and 9 are stored
    Foundation fd;
    fd.pile = true;
    fd.n_piles = 7;
    fd.qa = 600;
    fd.pile_d_mm = 400;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    const auto seven = design_foundations(p, s.all, s.design, 0, nullptr);
    EXPECT_EQ(seven->n_piles, 9u);
    EXPECT_EQ(seven->pile_cap->positions.size(), 9u);
    EXPECT_NE(seven->note.find("9 tiang"), std::string::npos);

    // no capacity known: not designed
    p.foundations[0].qa = 0;
    const auto unknown = design_foundations(p, s.all, s.design, 0, nullptr);
    EXPECT_TRUE(std::isnan(unknown->ratio));
    EXPECT_EQ(unknown->note, "Daya dukung tiang belum tersedia (isi Qa atau data N-SPT dan panjang tiang).");
}

namespace {

FoundationDesign spread(std::size_t joint, double b_mm, double ps, double pu) {
    FoundationDesign f;
    f.joint = joint;
    f.b_mm = f.l_mm = b_mm;
    f.h_mm = 400;
    f.ps = ps;
    f.pu = pu;
    f.qa = 150;
    f.ratio = 0.8;
    return f;
}

}  // namespace

// Two 2.0 m footings overlap when their columns stand closer than 2.0 m. Equal loads put the
// resultant at mid-distance: L = 1.9 m, overhangs max(0.4/2 + 0.3, 0.6) = 0.6 m, so
// Lf = 1.9 + 1.2 = 3.1 m; Bf = ceil(max(1.1·1000/(150·3.1), 0.4 + 0.6)/0.1)·0.1 = 2.4 m.
// With Pu = 700 kN per column the line load is w = 1400/3.1 kN/m; at mid-length
// M = w·1.55²/2 − 700·0.95 = 542.5 − 665 = −122.5 kN·m, and under a column w·0.6²/2 = 81.3.
// h = 400 passes shear (punching 0.52, one way 0.39 at Bf = 2.4). The service pressure carries
// the footing (24 kN/m³), the soil above it (18 kN/m³) and the two 0.4 × 0.4 pedestals over
// 0.9 m: at Bf = 2.4, W = 7.44·0.4·24 + (7.44 − 0.32)·0.9·18 + 0.32·0.9·24 = 193.7 kN and
// q = 1193.7/7.44 = 160.4 > 150; 2.5 gives 155.1, 2.6 gives 150.08, and 2.7: W = 80.352 +
// 130.410 + 6.912 = 217.674, q = 1217.674/8.37 = 145.5 ≤ 150.
TEST(Footing, OverlappingFootingsAreCombinedOrFlagged) {
    Project p = column_project();
    const auto place = [&](std::vector<double> xs) {
        Project q = p;
        q.joints.clear();
        q.frames.clear();
        for (const double x : xs) {
            const std::size_t b = joint(q, x, 0, 0, true), t = joint(q, x, 0, 4);
            frame(q, b, t, 0);
        }
        DesignResults d;
        for (std::size_t k = 0; k < xs.size(); ++k) d.foundations.push_back(spread(2 * k, 2000, 500, 700));
        combine_overlapping_footings(q, d);
        return d;
    };
    EXPECT_TRUE(place({0, 2.0}).combined_footings.empty());  // strict test
    const DesignResults pair = place({0, 1.9});
    ASSERT_EQ(pair.combined_footings.size(), 1u);
    const CombinedFootingDesign& c = pair.combined_footings[0];
    EXPECT_NEAR(c.l_mm, 3100, 1e-6);
    EXPECT_NEAR(c.b_mm, 2700, 1e-6);
    EXPECT_NEAR(c.h_mm, 400, 1e-9);
    EXPECT_NEAR(c.cx, 0.95, 1e-12);
    EXPECT_NEAR(c.q, 1217.674 / 8.37, 1e-9);
    EXPECT_NEAR(c.m_neg, 122.5, 1e-9);
    EXPECT_NEAR(c.m_pos, 1400 / 3.1 * 0.36 / 2, 0.02 * 81.3);  // the nearest of 401 stations
    EXPECT_EQ(pair.foundations[0].ratio, c.ratio);
    EXPECT_EQ(pair.foundations[0].note.rfind("digabung dalam PG1: 2700×3100×", 0), 0u);
    // its bars each way, D19 (d_beam), d = 400 − 75 − 19 = 306, fc' 30, As,min = 1.4/420·b·d:
    //   bottom along it for M+ ≈ 81 kN·m: ρ·b·d = 707 < As,min = 2754 mm² → 283.53·2700/2754 = 278 → 275
    //   top along it for M− = 122.5 kN·m at d − Ø = 287: 1143 < As,min = 2583 → 296 → 275
    //   bottom across: qu = 1400/8.37 = 167.26 kPa on the cantilever (2.7 − 0.4)/2 = 1.15 m,
    //     Mt = 110.6 kN·m/m at 287: ρ = 0.003663 → 1051 mm²/m → 269.7 → 250
    //   top across: half the shrinkage steel, 0.0009·1000·400 = 360 mm²/m → 787, at most 300
    EXPECT_EQ(c.bar_bot_d, 19);
    EXPECT_EQ(c.bar_bot_s, 275);
    EXPECT_EQ(c.bar_top_s, 275);
    EXPECT_EQ(c.bar_tr_s, 250);
    EXPECT_EQ(c.bar_top_tr_d, 19);
    EXPECT_EQ(c.bar_top_tr_s, 300);
    EXPECT_NEAR(c.soil_depth, 0.9, 1e-12);
    EXPECT_NEAR(c.z_top, -0.9, 1e-12);
    EXPECT_NEAR(c.z_bottom, -1.3, 1e-12);

    const DesignResults row = place({0, 1.9, 3.8});
    EXPECT_TRUE(row.combined_footings.empty());
    for (const FoundationDesign& f : row.foundations) {
        EXPECT_GE(f.ratio, 1.01);
        EXPECT_NE(f.note.find("pondasi bertumpuk"), std::string::npos);
    }
}

// The combined footing is at least as deep as the supports' own spread footing data, the deeper
// of the two (a pile record gives none): the shear alone takes the pair above to 400 mm.
TEST(Footing, CombinedFootingIsAsDeepAsItsSupportsData) {
    Project p = column_project();
    p.joints.clear();
    p.frames.clear();
    for (const double x : {0.0, 1.9}) frame(p, joint(p, x, 0, 0, true), joint(p, x, 0, 4), 0);
    Foundation deep;
    deep.b_mm = deep.l_mm = 2000, deep.h_mm = 700, deep.qa = 150, deep.rebar_d = 16, deep.rebar_s = 150;
    Foundation shallow = deep, pile = deep;
    shallow.h_mm = 650;
    pile.pile = true, pile.h_mm = 900;
    p.foundations = {deep, shallow, pile};
    const struct {
        const char* what;
        std::optional<std::size_t> a, b;
        double h;
    } cases[] = {{"no data", {}, {}, 400},
                 {"700 on one", 0, {}, 700},
                 {"650 and 700", 1, 0, 700},
                 {"650 on one", {}, 1, 650},
                 {"a pile record", 2, {}, 400}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Project q = p;
        q.joints[0].foundation = c.a;
        q.joints[2].foundation = c.b;
        DesignResults d;
        d.foundations = {spread(0, 2000, 500, 700), spread(2, 2000, 500, 700)};
        combine_overlapping_footings(q, d);
        ASSERT_EQ(d.combined_footings.size(), 1u);
        EXPECT_NEAR(d.combined_footings[0].h_mm, c.h, 1e-9);
    }
}

// Six piles in a 2.4 × 1.6 m cap of 400 mm piles: edge a = max(min(600, 1000), 200) = 600 mm,
// hx = 600, hy = 200; three columns, rows at −200 and +200: two rows of three.
TEST(Footing, SketchPilesAndTexts) {
    const auto six = sketch_pile_positions(6, 2400, 1600, 400);
    const std::vector<std::pair<double, double>> want = {{-600, -200}, {0, -200}, {600, -200},
                                                         {-600, 200},  {0, 200},  {600, 200}};
    EXPECT_EQ(six, want);
    EXPECT_TRUE(sketch_pile_positions(0, 2400, 1600, 400).empty());
    EXPECT_EQ(sketch_pile_positions(3, 2400, 1600, 400).back(), std::make_pair(0.0, 200.0));
    EXPECT_EQ(sketch_pile_positions(9, 3000, 3000, 400).size(), 9u);

    FoundationDesign f;
    f.pile = true;
    f.n_piles = 6;
    f.b_mm = 2400;
    f.l_mm = 1600;
    f.h_mm = 800;
    f.ps = 1234.56;
    f.q = 210.04;
    f.qa = 600;
    f.bar_d = 19;
    f.bar_s = 150;
    f.ratio = 1.0004;
    paint::Painter out;
    footing_design_text(out, {0, 0, 420, 560}, f, 400, 400, 400, "P1 (joint 3)", false);
    const std::vector<std::string> texts = paint::texts(out);
    const auto has = [&](const std::string& t) { return std::find(texts.begin(), texts.end(), t) != texts.end(); };
    EXPECT_TRUE(has("P1 (joint 3) — Pile cap 6 tiang 2400×1600×800"));
    EXPECT_TRUE(has("Tulangan bawah dua arah D19-150 · selimut 75 mm"));
    EXPECT_TRUE(has("Ps 1234.6 kN · gaya per tiang 210.0 kN · Qa 600 kN"));
    EXPECT_TRUE(has("Rasio 1.000 — TIDAK memenuhi"));  // the verdict reads the value, not its rounding
    std::size_t piles = 0;
    for (const auto& prim : out.prims)
        if (const auto* c = std::get_if<paint::Circle>(&prim); c && !c->fill) ++piles;
    EXPECT_EQ(piles, 6u);
}

namespace {

// An assigned 2.0 m footing, h 500, under a 400 mm column of `fc` MPa concrete, Pu 1000 kN.
std::optional<FoundationDesign> assigned_footing(double fc, double bar_d) {
    Project p = column_project();
    p.materials[0].strength = fc * 1000.0;
    Foundation fd;
    fd.b_mm = 2000;
    fd.h_mm = 500;
    fd.qa = 200;
    fd.rebar_d = bar_d;
    fd.rebar_s = 150;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    const std::vector<fea::ResultSet> all = {reaction_set("D", 600), reaction_set("L", 200), reaction_set("U", 1000)};
    const fea::ResultSet* u = &all[2];
    return design_foundations(p, all, std::span(&u, 1), 0, nullptr);
}

}  // namespace

// The footing is designed with its column's concrete, 20 MPa (not raised to 25), and d runs to
// its own bars. qu = 1000/4 = 250 kPa, Lc = (2.0 − 0.4)/2 = 0.8 m.
//   D16: d = 500 − 75 − 16 = 409 mm
//     one-way  Vu = 250·2·(0.8 − 0.409) = 195.5 kN; φVc = 0.1275·√20·2000·409/1000 = 466.4 kN → 0.4192
//     punching Vu = (4 − 0.809²)·250 = 836.4 kN; φVc = 0.2475·√20·4·809·409/1000 = 1465.0 kN → 0.5709
//   D25: d = 500 − 75 − 25 = 400 mm
//     one-way  Vu = 500·0.4 = 200 kN; φVc = 0.1275·√20·2000·400/1000 = 456.2 kN → 0.4384
//     punching Vu = (4 − 0.8²)·250 = 840 kN; φVc = 0.2475·√20·4·800·400/1000 = 1416.8 kN → 0.5929
// Punching governs the shear ratio in both.
TEST(Footing, SpecifiedConcreteAndOwnBarsSetTheShearCapacity) {
    struct Case {
        const char* name;
        double bar_d, one_way, punching;
    };
    const Case cases[] = {{"D16, d 409", 16, 0.4192, 0.5709}, {"D25, d 400", 25, 0.4384, 0.5929}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto f = assigned_footing(20, c.bar_d);
        ASSERT_TRUE(f);
        const double d = 500 - 75 - c.bar_d, crit = 0.4 + d / 1000;
        const double one_way = 500 * (0.8 - d / 1000) / (0.1275 * std::sqrt(20.0) * 2000 * d / 1000);
        const double punching = (4 - crit * crit) * 250 / (0.2475 * std::sqrt(20.0) * 4 * 1000 * crit * d / 1000);
        EXPECT_NEAR(one_way, c.one_way, 1e-4);
        EXPECT_NEAR(punching, c.punching, 1e-4);
        EXPECT_NEAR(f->ratio_shear, std::max(one_way, punching), 1e-9);
        EXPECT_EQ(f->bar_d, c.bar_d);
        EXPECT_EQ(f->note.find("minimum"), std::string::npos);
    }
}

// Below the foundation minimum (17 MPa outside seismic categories D to F) the footing is still
// designed with the specified 15 MPa, and says so. D16, d 409: punching 836.4 over
// 0.2475·√15·4·809·409/1000 = 1268.7 kN → 0.6593.
TEST(Footing, ConcreteBelowTheFoundationMinimumIsUsedAndNoted) {
    const auto f = assigned_footing(15, 16);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->ratio_shear, (4 - 0.809 * 0.809) * 250 / (0.2475 * std::sqrt(15.0) * 4 * 809 * 409 / 1000), 1e-9);
    EXPECT_NEAR(f->ratio_shear, 0.6593, 1e-4);
    EXPECT_NE(f->note.find("di bawah minimum SNI 2847 untuk pondasi (17 MPa)"), std::string::npos);

    // the project's concrete when no column at the joint has any; 25 MPa only without concrete
    Project p = column_project();
    p.materials[0].kind = MaterialKind::Steel;
    p.materials[1].strength = 18000;
    EXPECT_EQ(footing_concrete(p, std::vector<std::size_t>{0}), 18.0);
    p.materials[1].kind = MaterialKind::Steel;
    EXPECT_EQ(footing_concrete(p, std::vector<std::size_t>{0}), 25.0);
    EXPECT_EQ(foundation_concrete_note(p, 17.0), "");
}

// A pile cap's d runs to its own D19 bars, 150 mm above its soffit (75 mm pile embedment and
// 75 mm cover): h 800 gives d = 800 − 150 − 19 = 631 mm. Three 400 mm piles at s = 1200 mm,
// (0, 692.8), (±600, −346.4), carry Pu 2000/3 kN each; all lie outside c/2 + d/2 = 515.5 mm of
// the 400 mm column, so Vu = 2000 kN against φVc = 0.2475·√30·4·(400 + 631)·631/1000 = 3527.6 kN.
TEST(Footing, PileCapDepthRunsToItsOwnBars) {
    Project p = column_project();
    Foundation fd;
    fd.pile = true;
    fd.qa = 600;
    fd.pile_d_mm = 400;
    fd.h_mm = 800;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    Sets s;
    s.all = {reaction_set("D", 1000), reaction_set("L", 500), reaction_set("U", 2000)};
    s.design = {&s.all[2]};
    const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(f && f->pile_cap);
    ASSERT_EQ(f->n_piles, 3u);
    EXPECT_EQ(f->h_mm, 800);
    EXPECT_EQ(f->bar_d, 19);
    const double d = 800 - 150 - 19;
    // the three piles carry 2000 kN and 1.2 times the cap and the soil over it, W = 4.37128·0.8·24 +
    // (4.37128 − 0.16)·0.9·18 + 0.16·0.9·24 = 155.606 kN
    const double vu = 2000 + 1.2 * 155.606;
    EXPECT_NEAR(f->pile_cap->ratio_punch_column, vu / (0.2475 * std::sqrt(30.0) * 4 * (400 + d) * d / 1000), 1e-5);
    EXPECT_NEAR(f->pile_cap->ratio_punch_column, vu / 3527.6, 1e-4);
}

namespace {

// An assigned 3.0 m footing, h 600, D16-150, qa 200 kPa, under the 400 mm column (30 MPa) on a
// base joint at z = +0.5 m, with D 600 / L 200 kN and two design sets: 1040 kN of compression
// and 2642 kN of tension (a wall-core column under 0.9D + E).
std::optional<FoundationDesign> tension_footing(double tension) {
    Project p = column_project();
    p.joints[0].pos.z = 0.5;
    Foundation fd;
    fd.b_mm = 3000, fd.h_mm = 600, fd.qa = 200, fd.rebar_d = 16, fd.rebar_s = 150;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    const std::vector<fea::ResultSet> all = {reaction_set("D", 600), reaction_set("L", 200), reaction_set("U1", 1040),
                                             reaction_set("U2", -tension)};
    const std::vector<const fea::ResultSet*> design = {&all[2], &all[3]};
    return design_foundations(p, all, design, 0, nullptr);
}

}  // namespace

// Levels and weight from one soil depth: the design counts 0.9 m of soil from the footing's top
// to the base joint, so under the joint at +0.50 the top is at −0.40 and the founding at
// −0.40 − 0.60 = −1.00 m. The weight at that printed depth:
//   W = 9·0.6·24 + (9 − 0.16)·0.9·18 + 0.16·0.9·24 = 129.6 + 143.208 + 3.456 = 276.264 kN
TEST(Footing, LevelsAndSoilWeightFromOneDepth) {
    const auto f = tension_footing(0.0);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->soil_depth, 0.9, 1e-12);
    EXPECT_NEAR(f->z_top, -0.4, 1e-12);
    EXPECT_NEAR(f->z_bottom, -1.0, 1e-12);
    const double depth = 0.5 - f->z_top;  // read back from the levels, as a sheet prints them
    EXPECT_NEAR(f->weight, 9 * 0.6 * 24 + (9 - 0.16) * depth * 18 + 0.16 * depth * 24, 1e-9);
    EXPECT_NEAR(f->weight, 276.264, 1e-9);
    // no tension: no uplift check and no top bars
    EXPECT_EQ(f->t_uplift, 0.0);
    EXPECT_EQ(f->top_bar_s, 0.0);
    EXPECT_TRUE(f->remedy.empty());
}

// The same footing under 2642 kN of factored tension (SNI 8460: a safety factor of 1.5 on the
// footing's weight and the soil over it against lifting):
//   1.5 · 2642 = 3963 kN against W = 276.264 kN → ratio 14.345: the footing lifts and fails.
// Top bars for the upward moment: with the soil pressure gone the overhangs hang from the
// column under at most 1.2·W = 331.517 kN (less than T) spread over 9 m²: 36.835 kPa,
//   Lc = 1.3 m, Mu = 36.835·3.0·1.3²/2 = 93.377 kN·m at d = 600 − 75 − 16 − 16 = 493 mm;
//   ρ = 0.00034 < ρmin = 1.4/420 → As = 0.003333·3000·493 = 4930 mm² → D16 at 122 → 100 mm;
//   As,prov = 6031.9 mm², a = 16.56 mm, φMn = 0.9·420·6031.9·(493 − 16.56)/10⁶ = 1086.3 kN·m.
// Under 200 kN of tension W holds it (1.5·200/276.264 = 1.086 still lifts; 150 kN: 0.8145) and
// the moment is T's: 150/9·3.0·1.3²/2 = 42.25 kN·m.
TEST(Footing, UpliftAgainstTheWeightAndTopBars) {
    const auto f = tension_footing(2642.0);
    ASSERT_TRUE(f);
    EXPECT_NEAR(f->t_uplift, 2642.0, 1e-9);
    EXPECT_NEAR(f->ratio_uplift, 1.5 * 2642.0 / 276.264, 1e-9);
    EXPECT_NEAR(f->ratio_uplift, 14.345, 1e-3);
    EXPECT_GE(f->ratio, f->ratio_uplift);
    EXPECT_NE(f->note.find("terangkat"), std::string::npos);
    EXPECT_NE(f->remedy.find("tiang tarik"), std::string::npos);
    EXPECT_NEAR(f->m_up, 1.2 * 276.264 / 9 * 3.0 * 1.3 * 1.3 / 2, 1e-9);
    EXPECT_NEAR(f->m_up, 93.377, 1e-3);
    EXPECT_EQ(f->top_bar_d, 16);
    EXPECT_EQ(f->top_bar_s, 100);

    const auto held = tension_footing(150.0);
    ASSERT_TRUE(held);
    EXPECT_NEAR(held->ratio_uplift, 1.5 * 150 / 276.264, 1e-9);
    EXPECT_LE(held->ratio, 1.0);
    EXPECT_NEAR(held->m_up, 150.0 / 9 * 3.0 * 1.3 * 1.3 / 2, 1e-9);
    EXPECT_GT(held->top_bar_s, 0.0);
    EXPECT_EQ(held->note.find("terangkat"), std::string::npos);
}

// A combined footing that still overlaps a footing beside it fails, both of them, with the
// advice of a raft or piles; a footing clear of it passes. The pair at x = 0 and 1.9 m makes a
// 3.1 × 2.7 m footing (y within ±1.35 m) wider than their own 2.0 m squares (±1.0): a 1.0 m
// footing at (0.95, 1.7) reaches down to 1.2 m, clear of the squares but inside the combined
// footing; at (0.95, 1.9) it reaches 1.4 m and is clear of both.
TEST(Footing, ABuiltFootingOverlappingAnotherFails) {
    const auto run = [](double y) {
        Project p = column_project();
        p.joints.clear();
        p.frames.clear();
        for (const auto& [x, yy] : {std::pair{0.0, 0.0}, {1.9, 0.0}, {0.95, y}, {10.0, 0.0}})
            frame(p, joint(p, x, yy, 0, true), joint(p, x, yy, 4), 0);
        DesignResults d;
        for (std::size_t k = 0; k < 4; ++k) d.foundations.push_back(spread(2 * k, 2000, 500, 700));
        d.foundations[2].b_mm = d.foundations[2].l_mm = 1000;
        combine_overlapping_footings(p, d);
        return d;
    };
    const DesignResults clear = run(1.9);
    ASSERT_EQ(clear.combined_footings.size(), 1u);
    EXPECT_NEAR(clear.combined_footings[0].b_mm, 2700, 1e-6);
    EXPECT_LE(clear.combined_footings[0].ratio, 1.0);
    EXPECT_LE(clear.foundations[2].ratio, 1.0);

    const DesignResults d = run(1.7);
    ASSERT_EQ(d.combined_footings.size(), 1u);
    EXPECT_GE(d.combined_footings[0].ratio, 1.01);
    EXPECT_NE(d.combined_footings[0].note.find("bertumpuk dengan pondasi joint 5"), std::string::npos);
    EXPECT_EQ(d.combined_footings[0].remedy, k_overlap_remedy);
    EXPECT_GE(d.foundations[2].ratio, 1.01);
    EXPECT_NE(d.foundations[2].note.find("bertumpuk dengan PG1"), std::string::npos);
    EXPECT_LE(d.foundations[3].ratio, 1.0);

    // the separating-axes test on turned plans: a 45° square's corner
    const FootingPlan a{0, 0, 1, 0, 1, 1};
    const double r = std::sqrt(0.5);
    EXPECT_TRUE(plans_overlap(a, {2.3, 0, r, r, 1, 1}));   // corner at 2.3 − √2 = 0.886 < 1
    EXPECT_FALSE(plans_overlap(a, {2.5, 0, r, r, 1, 1}));  // 1.086
}

// A pile cap under a column in tension: four 400 mm piles 1200 mm apart (at ±600, ±600), the cap
// 2000 × 2000 × 800 of 30 MPa concrete with 0.9 m of soil over it, W = 4·0.8·24 + (4 − 0.16)·0.9·18
// + 0.16·0.9·24 = 76.8 + 62.208 + 3.456 = 142.464 kN. Under 800 kN of factored tension each pile
// pulls (800 − 0.9·142.464)/4 = 167.946 kN down; the two piles beyond the column face (x = 600,
// 200 mm past it at c/2 = 200) bend the cap upwards: Mu = 2·0.4·167.946 = 134.357 kN·m over the
// cap's 2000 mm at d = 800 − 75 − 1.5·19 = 696.5 mm: ρ·b·d = 512 mm² < As,min = 1.4/420·2000·696.5
// = 4643 mm² → D19 at 283.53·2000/4643 = 122 → 100 mm.
TEST(Footing, PileCapCarriesItsWeightAndTopBarsUnderTension) {
    Project p = column_project();
    Foundation fd;
    fd.pile = true, fd.qa = 600, fd.pile_d_mm = 400, fd.n_piles = 4, fd.h_mm = 800;
    p.foundations.push_back(fd);
    p.joints[0].foundation = 0;
    Sets s;
    s.all = {reaction_set("D", 600), reaction_set("L", 0), reaction_set("U1", 1000), reaction_set("U2", -800)};
    s.design = {&s.all[2], &s.all[3]};
    const auto f = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(f && f->pile_cap);
    EXPECT_EQ(f->n_piles, 4u);
    EXPECT_NEAR(f->weight, 142.464, 1e-9);
    EXPECT_NEAR(f->pile_cap->p_max, (600 + 142.464) / 4, 1e-9);
    EXPECT_NEAR(f->pile_cap->pu_max, (1000 + 1.2 * 142.464) / 4, 1e-9);
    EXPECT_NEAR(f->t_uplift, 800, 1e-9);
    EXPECT_NEAR(f->m_up, 2 * 0.4 * (800 - 0.9 * 142.464) / 4, 1e-9);
    EXPECT_EQ(f->top_bar_d, 19);
    EXPECT_EQ(f->top_bar_s, 100);
    // no tension: no top bars
    s.all[3] = reaction_set("U2", 300);
    const auto pressed = design_foundations(p, s.all, s.design, 0, nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->t_uplift, 0.0);
    EXPECT_EQ(pressed->top_bar_s, 0.0);
}

namespace {

// The pair of footings 1.9 m apart of OverlappingFootingsAreCombinedOrFlagged, each bound of
// each column given as (P, MY) with the factor on qa.
CombinedFootingDesign combined_under(std::vector<std::array<double, 3>> a, std::vector<std::array<double, 3>> b,
                                     std::vector<std::pair<double, double>> factored = {}) {
    Project p = column_project();
    p.joints.clear();
    p.frames.clear();
    for (const double x : {0.0, 1.9}) frame(p, joint(p, x, 0, 0, true), joint(p, x, 0, 4), 0);
    DesignResults d;
    d.foundations = {spread(0, 2000, 500, 700), spread(2, 2000, 500, 700)};
    for (std::size_t k = 0; k < a.size(); ++k) {
        const std::string name = "S" + std::to_string(k + 1);
        d.foundations[0].service_loads.push_back({name, a[k][2], a[k][0], 0.0, a[k][1]});
        d.foundations[1].service_loads.push_back({name, b[k][2], b[k][0], 0.0, b[k][1]});
    }
    for (const auto& [pa, pb] : factored) {
        d.foundations[0].factored_loads.push_back({"U", 1.0, pa, 0.0, 0.0});
        d.foundations[1].factored_loads.push_back({"U", 1.0, pb, 0.0, 0.0});
    }
    combine_overlapping_footings(p, d);
    return d.combined_footings.empty() ? CombinedFootingDesign{} : d.combined_footings[0];
}

// The weight (kN) of the 3.1 m combined footing of width bf, 400 mm deep, with its two pedestals
// and 0.9 m of soil.
double pair_weight(double bf) { return 3.1 * bf * 0.4 * 24 + (3.1 * bf - 0.32) * 0.9 * 18 + 0.32 * 0.9 * 24; }

}  // namespace

// The combined footing's soil pressure from the resultant of both columns' loads and moments
// about its centre (x = 0.95 m), with its weight there: N = ΣP + W, e = −ΣMy/N along it, My =
// Σ(MY − P·(x − 0.95)).
// - 450 and 550 kN: My = 0.95·450 − 0.95·550 = −95 kN·m, e = 95/N toward the heavier column; in
//   the kern q = N/A·(1 + 6e/3.1). At B = 2.7 … 3.0 m it exceeds 150 kPa (3.0: W = 241.668,
//   e = 0.07651, q = 153.28); at 3.1: W = 249.666, N = 1249.666, e = 0.076020,
//   q = 1249.666/9.61·(1 + 0.147136) = 149.17 kPa.
// - MY = −800 kN·m at each column (4/3 on qa): My = −1600, e = 1600/N lies outside the kern and
//   the base bears over 3.1 − 2e without tension, q = 4N/(3·(3.1 − 2e)·B). Widened from 2.4 m up
//   to B = 6.0 m (as wide as a spread footing may grow): W = 481.608, N = 1481.608, e = 1.079908,
//   q = 4·1481.608/(3·0.940184·6.0) = 350.19 kPa against 200: 1.75, still failing, and the advice
//   is a raft or piles; it reaches 3.0 − 0.2 = 2.8 m beyond the columns' faces.
// - Under 900 kN of tension at one column and 200 kN of compression at the other the pair pulls
//   700 kN: 1.5·700/W(2.7) = 1050/217.674 = 4.824, it lifts; as a service bound it pulls 700 kN
//   against W(2.4) = 193.7 kN: the soil bears nothing.
TEST(Footing, CombinedFootingUnderBaseMomentsAndUplift) {
    const CombinedFootingDesign gravity = combined_under({{500, 0, 1}}, {{500, 0, 1}});
    EXPECT_NEAR(gravity.b_mm, 2700, 1e-6);
    EXPECT_NEAR(gravity.q, 1217.674 / 8.37, 1e-9);
    EXPECT_NEAR(gravity.e_l, 0.0, 1e-12);
    EXPECT_EQ(gravity.service_combo, "S1");
    EXPECT_EQ(gravity.t_uplift, 0.0);

    const CombinedFootingDesign moment = combined_under({{500, 0, 1}, {450, 0, 1}}, {{500, 0, 1}, {550, 0, 1}});
    EXPECT_NEAR(moment.b_mm, 3100, 1e-6);
    EXPECT_NEAR(moment.h_mm, 400, 1e-9);
    EXPECT_NEAR(moment.weight, pair_weight(3.1), 1e-9);
    EXPECT_NEAR(moment.e_l, 95 / 1249.666, 1e-6);
    EXPECT_NEAR(moment.q, 149.17, 0.01);
    EXPECT_NEAR(moment.ratio_soil, moment.q / 150, 1e-12);
    EXPECT_EQ(moment.service_combo, "S2");
    EXPECT_NEAR(moment.service_p, 1000, 1e-9);
    EXPECT_NEAR(moment.service_my, -95, 1e-9);
    EXPECT_LE(moment.ratio, 1.0);

    const CombinedFootingDesign outside =
        combined_under({{500, 0, 1}, {500, -800, 4.0 / 3}}, {{500, 0, 1}, {500, -800, 4.0 / 3}});
    EXPECT_NEAR(outside.b_mm, 6000, 1e-6);
    EXPECT_NEAR(outside.weight, 481.608, 1e-9);
    EXPECT_NEAR(outside.e_l, 1600 / 1481.608, 1e-9);
    EXPECT_NEAR(outside.q, 350.19, 0.01);
    EXPECT_NEAR(outside.ratio_soil, outside.q / 200, 1e-12);
    EXPECT_NE(outside.note.find("di luar kern"), std::string::npos);
    EXPECT_NE(outside.note.find("melewati garis bangunan 2.80 m"), std::string::npos) << outside.note;
    EXPECT_GT(outside.ratio, 1.0);
    EXPECT_NE(outside.remedy.find("pondasi rakit atau pondasi tiang"), std::string::npos) << outside.remedy;

    // a service bound under which the pair pulls more than the footing weighs (−900 + 200 + W < 0)
    // cannot be borne: ratio 9.9 and no pressure, at its first width
    const CombinedFootingDesign pulled =
        combined_under({{500, 0, 1}, {-900, 0, 4.0 / 3}}, {{500, 0, 1}, {200, 0, 4.0 / 3}});
    EXPECT_NEAR(pulled.b_mm, 2400, 1e-6);
    EXPECT_EQ(pulled.q, 0.0);
    EXPECT_EQ(pulled.ratio_soil, 9.9);
    EXPECT_GE(pulled.ratio, 9.9);
    EXPECT_NE(pulled.note.find("terguling/terangkat"), std::string::npos) << pulled.note;

    const CombinedFootingDesign lifted = combined_under({{500, 0, 1}}, {{500, 0, 1}}, {{700, 700}, {-900, 200}});
    EXPECT_NEAR(lifted.t_uplift, 700, 1e-9);
    EXPECT_NEAR(lifted.weight, 217.674, 1e-3);
    EXPECT_NEAR(lifted.ratio_uplift, 1.5 * 700 / lifted.weight, 1e-12);
    EXPECT_NEAR(lifted.ratio_uplift, 4.824, 1e-3);
    EXPECT_GE(lifted.ratio, lifted.ratio_uplift);
    EXPECT_NE(lifted.note.find("terangkat"), std::string::npos);
    EXPECT_NE(lifted.remedy.find("tiang tarik"), std::string::npos);
}

// The building line: the outer faces of the outermost columns (±0.2 m about a lone 400 mm
// column) and 2.0 m beyond them. A 4.4 m footing reaches 2.2 − 0.2 = 2.0 m past the face and
// may; a 4.5 m one reaches 2.05 m and fails with the advice of an eccentric edge footing.
TEST(Footing, AFootingBeyondTheBuildingLineFails) {
    const struct {
        double b_mm;
        bool fails;
    } cases[] = {{4400, false}, {4500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.b_mm);
        const Project p = column_project();
        DesignResults d;
        d.foundations = {spread(0, c.b_mm, 500, 700)};
        combine_overlapping_footings(p, d);
        const FoundationDesign& f = d.foundations[0];
        EXPECT_EQ(f.ratio > 1.0, c.fails);
        EXPECT_EQ(f.note.find("melewati garis bangunan") != std::string::npos, c.fails) << f.note;
        if (c.fails) {
            EXPECT_EQ(f.note, "melewati garis bangunan 2.05 m dari muka luar kolom terluar (batas 2.00 m)");
            EXPECT_EQ(f.remedy, k_building_line_remedy);
        }
    }
}
