// Timber members and their bolted ends: λ by load duration, the column stability factor Cp and
// the beam stability factor CL, the interaction labels, the slenderness limit, the missing-data
// records, one bolt's yield-limit value Z and the group factor, and the connection search,
// against hand calculations of SNI 7973:2013.
#include "design/timber.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/member_fixture.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

// fb 15, ft 10, fc 20, fv 2, Emin 4000 MPa, ke 1, G 0.5; E 10 000 MPa.
MemberFixture timber_member(Shape s, double length_m, double g = 0.5) {
    Material m = material("Kayu E10", MaterialKind::Timber, 0.0);
    m.e = 1e7;  // kPa
    MemberFixture f = member_fixture(m, section("K", s), length_m);
    f.p.timber.push_back(TimberRef{0, 15, 10, 20, 2, 5, 4000, 1.0, g});
    return f;
}

PCombo combo(const char* name, std::vector<ComboTermFactor> terms) {
    PCombo c;
    c.name = name;
    c.design = true;
    c.terms = std::move(terms);
    return c;
}

}  // namespace

TEST(Timber, TimeEffectFactorByLoadDuration) {
    MemberFixture f = timber_member(shape::Rect{100, 100}, 3.0);
    f.p.combos.push_back(combo("1.2D+1.0W", {{combo_term::Case{"D"}, 1.2}, {combo_term::Case{"W"}, 1.0}}));
    f.p.combos.push_back(combo("1.4D", {{combo_term::Case{"D"}, 1.4}}));
    f.p.combos.push_back(combo("1.4D+0L", {{combo_term::Case{"D"}, 1.4}, {combo_term::Case{"L"}, 0.0}}));
    f.p.combos.push_back(combo("nested", {{combo_term::Combo{"1.2D+1.0W"}, 1.0}}));
    f.p.combos.push_back(combo("E", {{combo_term::Spectral{"RSX"}, 1.0}}));
    const std::pair<const char*, double> rows[] = {{"1.2D+1.6L", 0.8}, {"1.2D+1.6L [pola 1]", 0.8},
                                                   {"1.2D+1.0W", 1.0}, {"1.4D", 0.6},
                                                   {"1.4D+0L", 0.6},   {"nested", 1.0},
                                                   {"E", 1.0},         {"L", 0.8},
                                                   {"D", 0.6},         {"W [NX]", 1.0},
                                                   {"unknown", 0.6}};
    for (const auto& [name, lambda] : rows) {
        SCOPED_TRACE(name);
        EXPECT_DOUBLE_EQ(timber_time_effect_factor(f.p, name), lambda);
    }
}

// Column 100 × 100, L = 3 m, ke 1, under 1.2D+1.6L (λ 0.8), 20 kN compression:
//   Fc* = 20·2.40·0.90·0.8 = 34.56 MPa; Emin′ = 4000·1.76·0.85 = 5984 MPa; le/d = 30;
//   FcE = 0.822·5984/30² = 5.4654 MPa; x = FcE/Fc* = 0.15814;
//   Cp = (1 + x)/1.6 − √(((1 + x)/1.6)² − x/0.8) = 0.72384 − 0.57119 = 0.15264 (§3.7.1.5, c = 0.8);
//   Fc′ = 5.2753 MPa; fc = 20 000/10 000 = 2 MPa; ratio (fc/Fc′)² = 0.14373, "tekan §3.6–3.7".
TEST(Timber, ColumnStabilityFactor) {
    EXPECT_NEAR(timber_column_stability(5.465386667, 34.56), 0.152643, 1e-6);
    EXPECT_DOUBLE_EQ(timber_column_stability(5.0, 0.0), 1.0);
    MemberFixture f = timber_member(shape::Rect{100, 100}, 3.0);
    f.uniform("1.2D+1.6L", {-20, 0, 0, 0, 0, 0});
    const DesignResults d = f.design();
    ASSERT_EQ(d.timber.size(), 1u);
    const TimberMemberDesign& t = d.timber[0];
    EXPECT_EQ(t.check, "tekan §3.6–3.7");
    EXPECT_DOUBLE_EQ(t.lambda, 0.8);
    EXPECT_NEAR(t.cp, 0.152643, 1e-6);
    EXPECT_NEAR(t.fc_adj, 5.275328, 1e-5);
    EXPECT_NEAR(t.ratio, 0.143735, 1e-5);
    EXPECT_DOUBLE_EQ(t.le_d, 30.0);
    EXPECT_DOUBLE_EQ(t.pu, -20.0);
    EXPECT_DOUBLE_EQ(d.ratios[0], t.ratio);
    // under its buckling stress FcE the column is unstable: at least 9.99
    f.uniform("1.2D+1.6L", {-60, 0, 0, 0, 0, 0});  // fc = 6 ≥ 5.47
    EXPECT_GE(f.design().timber[0].ratio, 9.99);
}

// Beam 50 × 200 (d = 200 on edge), lu = 3 m, λ 0.8: Fb* = 15·2.54·0.85·0.8 = 25.908 MPa;
// lu/d = 15 > 14.3: le = 1.84·3000 = 5520 mm (Table 3.3.3); RB = √(5520·200/50²) = 21.014;
// FbE = 1.20·5984/21.014² = 16.261 MPa; x = 0.62764; CL = (1 + x)/1.9 − √(((1 + x)/1.9)² − x/0.95)
// = 0.85665 − 0.27052 = 0.58613. M3 = 2 kN·m: fb = 2e6/(50·200²/6) = 6 MPa, ratio = 6/(Fb*·CL) = 0.39511.
TEST(Timber, BeamStabilityFactor) {
    EXPECT_NEAR(timber_beam_stability(3000, 200, 50, 5984, 25.908), 0.586134, 1e-6);
    EXPECT_DOUBLE_EQ(timber_beam_stability(3000, 100, 100, 5984, 25.908), 1.0);  // d ≤ b
    // shorter spans take the other effective lengths: lu/d = 5 → 2.06·lu; 10 → 1.63·lu + 3d
    const auto cl = [](double le) {
        const double x = 1.2 * 5984 / (le * 200 / 2500) / 25.908, h = (1 + x) / 1.9;
        return h - std::sqrt(h * h - x / 0.95);
    };
    EXPECT_NEAR(timber_beam_stability(1000, 200, 50, 5984, 25.908), cl(2.06 * 1000), 1e-12);
    EXPECT_NEAR(timber_beam_stability(2000, 200, 50, 5984, 25.908), cl(1.63 * 2000 + 600), 1e-12);

    MemberFixture f = timber_member(shape::Rect{50, 200}, 3.0);
    f.p.timber[0].ke = 0.3;  // read as 0.5: le = 1500, le/b = 30
    f.uniform("1.2D+1.6L", {0, 0, 0, 0, 0, 2});
    const DesignResults d = f.design();
    const TimberMemberDesign& t = d.timber[0];
    EXPECT_DOUBLE_EQ(t.le_d, 30.0);
    // bending only: r1 = fb/Fb* = 0.23159 below r2 = fb/(Fb*·CL) = 0.39511
    EXPECT_EQ(t.check, "lentur − tarik §3.9.1");
    EXPECT_NEAR(t.ratio, 6 / (25.908 * 0.586134), 1e-5);
    EXPECT_NEAR(t.fb_adj, 25.908 * 0.586134, 1e-5);
}

TEST(Timber, LabelsOfTheChecks) {
    struct Row {
        const char* name;
        fea::Six forces;
        const char* check;
        double ratio;
    };
    // 100 × 100, λ 0.8: Ft′ = 10·2.7·0.8·0.8 = 17.28, Fb′ = 25.908, Fv′ = 2·2.88·0.75·0.8 = 3.456;
    // S = 166 666.7 mm³, A = 10 000 mm²
    const Row rows[] = {
        {"tension", {50, 0, 0, 0, 0, 0}, "tarik + lentur §3.9.1", 5.0 / 17.28},
        {"bending, square: r1 = r2", {0, 0, 0, 0, 0, 1}, "tarik + lentur §3.9.1", 6.0 / 25.908},
        {"shear", {0, 20, 0, 0, 0, 0}, "geser §3.4", 1.5 * 2.0 / 3.456},
        {"compression with bending",
         {-5, 0, 0, 0, 0, 1},
         "tekan + lentur §3.9.2",
         std::pow(0.5 / 5.275328, 2) + 6.0 / (25.908 * (1 - 0.5 / 5.465387))},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        MemberFixture f = timber_member(shape::Rect{100, 100}, 3.0);
        f.uniform("1.2D+1.6L", r.forces);
        const TimberMemberDesign t = f.design().timber[0];
        EXPECT_EQ(t.check, r.check);
        EXPECT_NEAR(t.ratio, r.ratio, 1e-5);
    }
}

TEST(Timber, SlendernessMissingDataAndNoStations) {
    // 50 × 100, 3 m: le/b = 60 > 50: at least 1.01 with the note
    MemberFixture slender = timber_member(shape::Rect{50, 100}, 3.0);
    DesignResults d = slender.design();
    EXPECT_DOUBLE_EQ(d.timber[0].ratio, 1.01);
    EXPECT_EQ(d.timber[0].note, "le/d = 60 > 50 (batas SNI 7973 §3.7.1.4)");

    // no stations at all: empty combo, ratio 0, λ and Cp 0
    MemberFixture none = timber_member(shape::Rect{100, 100}, 3.0);
    for (auto& s : none.o.analysis_results.sets) s.min.member_forces.resize_member(0, 0);
    d = none.design();
    EXPECT_EQ(d.timber[0].combo, "");
    EXPECT_DOUBLE_EQ(d.timber[0].ratio, 0.0);
    EXPECT_DOUBLE_EQ(d.timber[0].lambda, 0.0);
    EXPECT_DOUBLE_EQ(d.timber[0].cp, 0.0);

    // reference values missing, or a section without size: a record, no ratio, no connection
    MemberFixture noref = timber_member(shape::Rect{100, 100}, 3.0);
    noref.p.timber[0].emin = 0.0;
    d = noref.design();
    ASSERT_EQ(d.timber.size(), 1u);
    EXPECT_EQ(d.timber[0].note, "Nilai acuan kayu (Fb, Ft, Fc, Fv, Emin) belum diisi di Definisi › Material.");
    EXPECT_TRUE(std::isnan(d.timber[0].ratio));
    EXPECT_TRUE(std::isnan(d.ratios[0]));
    EXPECT_TRUE(d.timber_connections.empty());
    MemberFixture nosize = timber_member(shape::General{10, 100, 100, 10, 0, 0}, 3.0);
    d = nosize.design();
    EXPECT_EQ(d.timber[0].note, "Penampang kayu harus persegi (b × h).");
    EXPECT_TRUE(std::isnan(d.ratios[0]));
    EXPECT_TRUE(d.timber_connections.empty());
}

// One M12 bolt, steel plates 6 mm, G 0.5: Fem = 77.2·0.5 = 38.6 MPa, Re = 38.6/555 = 0.069550.
//   lm = 80: Im = 12·80·38.6/4 = 9264 N; Is = 2·12·6·555/4 = 19 980 N;
//   k3 = −1 + √(2·1.06955/0.06955 + 2·310·2.06955·144/(3·38.6·36)) = 7.66478;
//   IIIs = 2·7.66478·12·6·38.6/(2.06955·3.2) = 6433.15 N; IV = (2·144/3.2)·√(2·38.6·310/(3·1.06955))
//   = 7772.68 N: Z = 6433.15 N, mode IIIs. lm = 40: Im = 4632 N governs.
// Cg, 3 bolts at 48 mm, 100 × 100 of E 10 000 MPa (EmAm = 1e8 N), plates 2·6·100 (EsAs = 2.4e8 N):
//   γ = 369.4·12^1.5 = 15 355.7 N/mm; u = 1 + γ·24·(1e-8 + 1/2.4e8) = 1.0052209; m = u − √(u² − 1)
//   = 0.902902; REA = 0.41667; Cg = m(1 − m⁶)/(3((1 + REA·m³)(1 + m) − 1 + m⁶))·(1 + REA)/(1 − m)
//   = 0.99195.
TEST(Timber, BoltYieldModeAndGroupFactor) {
    BoltYield y = timber_bolt_yield(12, 80, 6, 0.5);
    EXPECT_NEAR(y.z, 6433.15, 0.01);
    EXPECT_STREQ(y.mode, "IIIs");
    y = timber_bolt_yield(12, 40, 6, 0.5);
    EXPECT_NEAR(y.z, 4632.0, 1e-9);
    EXPECT_STREQ(y.mode, "Im");
    EXPECT_NEAR(timber_group_factor(3, 12, 48, 1e8, 2.4e8), 0.991948, 1e-6);
    EXPECT_DOUBLE_EQ(timber_group_factor(1, 12, 48, 1.0, 1e12), 1.0);
}

TEST(Timber, BoltedEndConnection) {
    // no force: the first arrangement, M12, one bolt in one row, 6 mm plates
    MemberFixture f = timber_member(shape::Rect{100, 100}, 3.0);
    DesignResults d = f.design();
    ASSERT_EQ(d.timber_connections.size(), 1u);
    TimberConnectionDesign c = d.timber_connections[0];
    EXPECT_EQ(c.text, "baut M12 jarak 48 mm, jarak ujung 84 mm, jarak tepi 18 mm");
    EXPECT_DOUBLE_EQ(c.ratio, 0.0);
    EXPECT_EQ(c.rows, 1u);
    EXPECT_EQ(c.per_row, 1u);
    EXPECT_DOUBLE_EQ(c.plate_t, 6.0);
    EXPECT_DOUBLE_EQ(c.cg, 1.0);

    // 10 kN at the ends (λ 0.8): one M12 gives 6433.15·3.32·0.65·0.8 = 11.106 kN with lm = 100:
    // Im = 12·100·38.6/4 = 11 580, IIIs stays 6433.15; the first arrangement passes
    f.stations("1.2D+1.6L", [](double) { return fea::Six{-10, 0, 0, 0, 0, 0}; });
    d = f.design();
    c = d.timber_connections[0];
    EXPECT_STREQ(c.mode.c_str(), "IIIs");
    EXPECT_NEAR(c.z_bolt, 6.43315, 1e-5);
    EXPECT_NEAR(c.phi_z_group, 6.43315 * 3.32 * 0.65 * 0.8, 1e-5);
    EXPECT_NEAR(c.ratio, 10 / c.phi_z_group, 1e-9);
    EXPECT_DOUBLE_EQ(c.pu, 10.0);
    // 15 kN: the next arrangement tried is M12 with one bolt in each of 2 rows
    // (rmax = ⌊(100 − 36)/30⌋ + 1 = 3)
    f.stations("1.2D+1.6L", [](double) { return fea::Six{-15, 0, 0, 0, 0, 0}; });
    c = f.design().timber_connections[0];
    EXPECT_EQ(c.per_row, 1u);
    EXPECT_EQ(c.rows, 2u);
    EXPECT_LE(c.ratio, 1.0);

    // a force no arrangement carries: the smallest ratio with the insufficiency text
    f.stations("1.2D+1.6L", [](double) { return fea::Six{-5000, 0, 0, 0, 0, 0}; });
    c = f.design().timber_connections[0];
    EXPECT_GT(c.ratio, 1.0);
    const std::string tail = " — kapasitas tidak cukup: perbesar penampang kayu atau gunakan sambungan khusus";
    ASSERT_GT(c.text.size(), tail.size());
    EXPECT_EQ(c.text.substr(c.text.size() - tail.size()), tail);

    // no specific gravity: the note record, ratio not a number, member ratio untouched
    MemberFixture nog = timber_member(shape::Rect{100, 100}, 3.0, 0.0);
    d = nog.design();
    ASSERT_EQ(d.timber_connections.size(), 1u);
    EXPECT_EQ(d.timber_connections[0].text,
              "Berat jenis G kayu belum diisi (Definisi › Material) — sambungan baut belum diperiksa.");
    EXPECT_TRUE(std::isnan(d.timber_connections[0].ratio));
    EXPECT_EQ(d.timber_connections[0].mode, "");
    EXPECT_DOUBLE_EQ(d.ratios[0], 0.0);
}

// The end force's sense decides the checks: in tension the bolts, the timber's net section and the
// plates; in compression the bolts and the plates' gross yield (the timber in compression is the
// member check's). The force is recorded compression positive. Column 100 × 100 with ft 0.5 MPa,
// 1.2D+1.6L (λ 0.8), one M12 bolt in one row, plates 2 × 6 mm:
//   bolts: Z = 6433.15 N (IIIs, lm = 100), ΣZ′ = 6433.15·3.32·0.65·0.8 = 11 106.2 N;
//   net timber: Ft′ = 0.5·2.70·0.80·0.8 = 0.864 MPa, An = 100·100 − (12 + 1.6)·100 = 8640 mm²,
//   T′ = 7465.0 N; plates: yield 216·2·6·100 = 259 200 N, rupture 277.5·(1200 − 14·2·6) = 286 380 N.
//   tension 7 kN: 7000/7465.0 = 0.9377; compression 7 kN: 7000/11 106.2 = 0.6303;
//   tension 10 kN: no arrangement has a net section above 7465.0 N (M16: 8240 mm², M20: 7840 mm²),
//   so the smallest ratio is 10 000/7465.0 = 1.3396 (M12, one row); compression 10 kN: 0.9004;
//   tension 7 kN at one end and compression 9 kN at the other: 0.9377 in tension governs over
//   9000/11 106.2 = 0.8104, although |9| > |7|.
TEST(Timber, BoltedEndChecksFollowTheSenseOfTheForce) {
    const double group = 6433.15 * 3.32 * 0.65 * 0.8 / 1000.0, net = 0.864 * 8640.0 / 1000.0;
    struct Row {
        const char* name;
        double n_i, n_j;  // kN at the ends, tension positive as the analysis gives them
        double pu, ratio;
        bool passes;
    };
    const Row rows[] = {{"tension 7", 7, 7, -7, 7 / net, true},
                        {"compression 7", -7, -7, 7, 7 / group, true},
                        {"tension 10", 10, 10, -10, 10 / net, false},
                        {"compression 10", -10, -10, 10, 10 / group, true},
                        {"tension 7, compression 9", 7, -9, -7, 7 / net, true}};
    MemberFixture f = timber_member(shape::Rect{100, 100}, 3.0);
    f.p.timber[0].ft = 0.5;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        f.stations("1.2D+1.6L", [&](double x) { return fea::Six{x < 0.5 ? r.n_i : r.n_j, 0, 0, 0, 0, 0}; });
        const DesignResults d = f.design();
        ASSERT_EQ(d.timber_connections.size(), 1u);
        const TimberConnectionDesign& c = d.timber_connections[0];
        EXPECT_DOUBLE_EQ(c.pu, r.pu);
        EXPECT_NEAR(c.ratio, r.ratio, 1e-4);
        EXPECT_EQ(c.ratio <= 1.0, r.passes);
        EXPECT_DOUBLE_EQ(c.bolt_d, 12.0);
        EXPECT_EQ(c.rows * c.per_row, 1u);
        EXPECT_NEAR(c.phi_t_net, net, 1e-3);
        EXPECT_NEAR(c.z_bolt, 6.43315, 1e-5);
    }
}
