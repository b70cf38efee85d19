/*
 * Builds small models in memory, runs fea::generate_combos on them and compares the result with
 * rows worked out by hand. A term names its source by index, into the model's load cases, its
 * spectral cases or the combinations, so the order in which a test adds cases and the order of the
 * generated list are both part of the expected result. The seismic parts E_X and E_Y come ahead of
 * the rows that refer to them, and each group's envelope follows the rows it spans. Service and
 * overstrength rows depend on two switches in the call, seismic rows on SDS. The last tests check
 * the naming helpers is_seismic_combo and format_factor.
 */
#include "combos.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

using fea::CaseKind;
using fea::ComboGroup;
using fea::ComboType;
using fea::GeneratedCombo;
using fea::TermSource;
using Term = std::pair<TermSource, double>;
using Terms = std::vector<Term>;

// The index is the case's position in m.cases, so it follows the order of the list given to
// model_with.
Term c(std::size_t i, double f) { return {TermSource::case_term(i), f}; }
// The index counts the combinations already in the model first. With an empty m.combos it equals
// the position in the generated list; with five existing ones the first generated row is 5.
Term k(std::size_t i, double f) { return {TermSource::combo_term(i), f}; }
// Spectral cases have an index range of their own, so s(0) and c(0) are different sources in the
// same model.
Term s(std::size_t i, double f) { return {TermSource::spectral_term(i), f}; }

// Joins the parts in the order given. The order matters because expect_combos compares terms by
// position: a wind row must read D, W, L, Lr and not merely hold the same terms.
Terms cat(std::initializer_list<Terms> parts) {
    Terms out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Each pair becomes one case whose index is its place in the list, which is the number the tests
// pass to c(). Cases get a name and a kind but no loads, since the rows under test depend on these
// two alone.
fea::FeModel model_with(std::initializer_list<std::pair<const char*, CaseKind>> cases) {
    fea::FeModel m;
    for (const auto& [name, kind] : cases) {
        fea::FeCase fc;
        fc.name = name;
        fc.kind = kind;
        m.cases.push_back(fc);
    }
    return m;
}

// In the tests dir 0 feeds E_X and dir 1 feeds E_Y. The case goes to m.spectral and not to
// m.cases, so the indices of the static cases do not shift.
void add_spectral(fea::FeModel& m, const char* name, std::uint8_t dir) {
    fea::SpectralCase sc;
    sc.name = name;
    sc.dir = dir;
    m.spectral.push_back(sc);
}

// The defaults leave features out: omega0 of 0 gives no overstrength rows even when that switch is
// on, and sds of 0 or less gives no seismic rows. Envelopes are on here; a test that wants none
// clears the flag on its own copy.
fea::ComboOptions options(double sds, double rho = 1.0, double omega0 = 0.0, bool orthogonal = false) {
    fea::ComboOptions o;
    o.sds = sds;
    o.rho = rho;
    o.omega0 = omega0;
    o.orthogonal = orthogonal;
    o.envelopes = true;
    return o;
}

struct Expected {
    std::string name;
    ComboType type;
    ComboGroup group;
    Terms terms;
};

// Compares row by row over the common length first and checks the two sizes last, so a missing or
// extra row is reported together with the first row that went out of step. The ASSERT macros
// return from this function only, not from the calling test.
void expect_combos(const std::vector<GeneratedCombo>& got, const std::vector<Expected>& want) {
    for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i) {
        SCOPED_TRACE(std::to_string(i) + " " + want[i].name);
        EXPECT_EQ(got[i].name, want[i].name);
        EXPECT_EQ(got[i].combo_type, want[i].type);
        EXPECT_EQ(got[i].group, want[i].group);
        // Must stop here on a mismatch: the loop below indexes the generated terms with the size
        // of the expected ones.
        ASSERT_EQ(got[i].terms.size(), want[i].terms.size());
        for (std::size_t t = 0; t < want[i].terms.size(); ++t) {
            EXPECT_EQ(got[i].terms[t].first, want[i].terms[t].first) << "term " << t;
            // A tolerance is needed because seismic factors come from arithmetic such as 0.9 −
            // 0.2·0.4, which need not equal the literal 0.82 bit for bit.
            EXPECT_NEAR(got[i].terms[t].second, want[i].terms[t].second, 1e-12) << "term " << t;
        }
    }
    ASSERT_EQ(got.size(), want.size());
}

// Keeps the list order, so comparing the result checks the sequence of the rows as well as their
// names.
std::vector<std::string> names_of(const std::vector<GeneratedCombo>& list) {
    std::vector<std::string> out;
    for (const auto& g : list) out.push_back(g.name);
    return out;
}

// Gives the first row with this name, or nullptr when there is none. The pointer refers into the
// list, which must outlive it and must not be changed meanwhile.
const GeneratedCombo* find(const std::vector<GeneratedCombo>& list, const std::string& name) {
    for (const auto& g : list)
        if (g.name == name) return &g;
    return nullptr;
}

// Both ends are included: envelope_over(2, 20) gives 19 terms, k(2) to k(20), each with factor 1.
// The numbers are combination indices as in k().
Terms envelope_over(std::size_t from, std::size_t to) {
    Terms t;
    for (std::size_t i = from; i <= to; ++i) t.push_back(k(i, 1.0));
    return t;
}

// ---------------------------------------------------------------- the full list

// Cases: 0 DL Dead, 1 SDL SuperDead, 2 LL Live, 3 LR RoofLive, 4 RN Rain, 5 WX Wind, 6 FL Fluid,
// 7 EX and 8 EY Quake; SDS 0.4, ρ 1.0, Ω0 3, service and overstrength on.
//
// SNI 1727:2020 §2.3.1 (strength), F with the factor of D in every combination that holds D
// except the uplift rows 0.9D + 1.0W and (service) 0.6D + 0.6W:
//   1. 1.4D                        2. 1.2D + 1.6L + 0.5(Lr or R)
//   3. 1.2D + 1.6(Lr or R) + (L or 0.5W)   4. 1.2D + 1.0W + L + 0.5(Lr or R)   5. 0.9D + 1.0W
// SNI 1726:2019 §4.2.2.3 with Ev = 0.2 SDS D = 0.08 D:
//   (1.2 + 0.08)D + ρQE + L = 1.28D + 1.0E + L;  (0.9 − 0.08)D + ρQE = 0.82D + 1.0E
// SNI 1727:2020 §2.4.1 (service) 1. D  2. D + L  3. D + (Lr or R)  4. D + 0.75L + 0.75(Lr or R)
//   5. D + 0.6W  6a. D + 0.75L + 0.75(0.6W) + 0.75(Lr or R)  7. 0.6D + 0.6W
// SNI 1726:2019 §4.2.3 (service seismic), 0.14·0.4 = 0.056, 0.105·0.4 = 0.042:
//   1.056D + 0.7ρQE;  1.042D + 0.525ρQE + 0.75L;  (0.6 − 0.056)D + 0.7ρQE = 0.544D + 0.7ρQE
// SNI 1726:2019 §4.2.3.3 (overstrength): 1.28D + Ω0QE + L;  0.82D + Ω0QE.
TEST(Combos, FullListFollowsTheLoadCombinationClauses) {
    auto m = model_with({{"DL", CaseKind::Dead},
                         {"SDL", CaseKind::SuperDead},
                         {"LL", CaseKind::Live},
                         {"LR", CaseKind::RoofLive},
                         {"RN", CaseKind::Rain},
                         {"WX", CaseKind::Wind},
                         {"FL", CaseKind::Fluid},
                         {"EX", CaseKind::Quake},
                         {"EY", CaseKind::Quake}});
    // The third argument turns on the service rows, the fourth the overstrength rows. The strength
    // rows need neither.
    const auto got = fea::generate_combos(m, options(0.4, 1.0, 3.0), true, true);

    // The dead group lists DL, SDL and then FL. Fluid comes right after the dead cases although
    // its index 6 is higher than those of live, roof, rain and wind.
    const auto D = [](double f) { return Terms{c(0, f), c(1, f), c(6, f)}; };
    const auto D_only = [](double f) { return Terms{c(0, f), c(1, f)}; };  // without F
    const Terms L16 = {c(2, 1.6)}, L1 = {c(2, 1.0)}, L075 = {c(2, 0.75)};
    const auto LR = [](double f) { return Terms{c(3, f)}; };
    const auto RN = [](double f) { return Terms{c(4, f)}; };
    const auto W = [](double f) { return Terms{c(5, f)}; };
    const auto S = ComboGroup::Strength, V = ComboGroup::Service, O = ComboGroup::Overstrength;
    const auto lin = ComboType::Linear, env = ComboType::Envelope;

    // The positions follow from counting. E_X and E_Y take 0 and 1, the 19 strength rows 2 to 20
    // and their envelope 21; the 20 service rows take 22 to 41 and their envelope 42; the four
    // overstrength rows take 43 to 46. An added or removed row therefore shifts each later
    // envelope range. The envelopes leave out E_X and E_Y, which are parts of rows and not load
    // combinations. Wind rows come once per sign, and 0.45 is 0.75·0.6.
    const std::vector<Expected> want = {
        {"E_X", env, ComboGroup::SeismicPart, {c(7, 1.0), c(7, -1.0)}},
        {"E_Y", env, ComboGroup::SeismicPart, {c(8, 1.0), c(8, -1.0)}},
        // strength, from position 2
        {"1.4D", lin, S, D(1.4)},
        {"1.2D+1.6L+0.5Lr", lin, S, cat({D(1.2), L16, LR(0.5)})},
        {"1.2D+1.6L+0.5R", lin, S, cat({D(1.2), L16, RN(0.5)})},
        {"1.2D+1.6Lr+1.0L", lin, S, cat({D(1.2), LR(1.6), L1})},
        {"1.2D+1.6Lr+0.5WX", lin, S, cat({D(1.2), LR(1.6), W(0.5)})},
        {"1.2D+1.6Lr-0.5WX", lin, S, cat({D(1.2), LR(1.6), W(-0.5)})},
        {"1.2D+1.6R+1.0L", lin, S, cat({D(1.2), RN(1.6), L1})},
        {"1.2D+1.6R+0.5WX", lin, S, cat({D(1.2), RN(1.6), W(0.5)})},
        {"1.2D+1.6R-0.5WX", lin, S, cat({D(1.2), RN(1.6), W(-0.5)})},
        {"1.2D+1.0WX+1.0L+0.5Lr", lin, S, cat({D(1.2), W(1.0), L1, LR(0.5)})},
        {"1.2D+1.0WX+1.0L+0.5R", lin, S, cat({D(1.2), W(1.0), L1, RN(0.5)})},
        {"0.9D+1.0WX", lin, S, cat({D_only(0.9), W(1.0)})},
        {"1.2D-1.0WX+1.0L+0.5Lr", lin, S, cat({D(1.2), W(-1.0), L1, LR(0.5)})},
        {"1.2D-1.0WX+1.0L+0.5R", lin, S, cat({D(1.2), W(-1.0), L1, RN(0.5)})},
        {"0.9D-1.0WX", lin, S, cat({D_only(0.9), W(-1.0)})},
        {"1.28D+1E_X+1.0L", lin, S, cat({D(1.28), {k(0, 1.0)}, L1})},
        {"0.82D+1E_X", lin, S, cat({D(0.82), {k(0, 1.0)}})},
        {"1.28D+1E_Y+1.0L", lin, S, cat({D(1.28), {k(1, 1.0)}, L1})},
        {"0.82D+1E_Y", lin, S, cat({D(0.82), {k(1, 1.0)}})},
        {"ENVELOPE", env, S, envelope_over(2, 20)},
        // service, from position 22
        {"S: D", lin, V, D(1.0)},
        {"S: D+L", lin, V, cat({D(1.0), L1})},
        {"S: D+Lr", lin, V, cat({D(1.0), LR(1.0)})},
        {"S: D+0.75L+0.75Lr", lin, V, cat({D(1.0), L075, LR(0.75)})},
        {"S: D+R", lin, V, cat({D(1.0), RN(1.0)})},
        {"S: D+0.75L+0.75R", lin, V, cat({D(1.0), L075, RN(0.75)})},
        {"S: D+0.6WX", lin, V, cat({D(1.0), W(0.6)})},
        {"S: D+0.75L+0.75Lr+0.45WX", lin, V, cat({D(1.0), L075, LR(0.75), W(0.45)})},
        {"S: D+0.75L+0.75R+0.45WX", lin, V, cat({D(1.0), L075, RN(0.75), W(0.45)})},
        {"S: 0.6D+0.6WX", lin, V, cat({D_only(0.6), W(0.6)})},
        {"S: D-0.6WX", lin, V, cat({D(1.0), W(-0.6)})},
        {"S: D+0.75L+0.75Lr-0.45WX", lin, V, cat({D(1.0), L075, LR(0.75), W(-0.45)})},
        {"S: D+0.75L+0.75R-0.45WX", lin, V, cat({D(1.0), L075, RN(0.75), W(-0.45)})},
        {"S: 0.6D-0.6WX", lin, V, cat({D_only(0.6), W(-0.6)})},
        {"S: 1.056D+0.7E_X", lin, V, cat({D(1.056), {k(0, 0.7)}})},
        {"S: 1.042D+0.525E_X+0.75L", lin, V, cat({D(1.042), {k(0, 0.525)}, L075})},
        {"S: 0.544D+0.7E_X", lin, V, cat({D(0.544), {k(0, 0.7)}})},
        {"S: 1.056D+0.7E_Y", lin, V, cat({D(1.056), {k(1, 0.7)}})},
        {"S: 1.042D+0.525E_Y+0.75L", lin, V, cat({D(1.042), {k(1, 0.525)}, L075})},
        {"S: 0.544D+0.7E_Y", lin, V, cat({D(0.544), {k(1, 0.7)}})},
        {"ENVELOPE LAYAN", env, V, envelope_over(22, 41)},
        // overstrength, from position 43
        {"Ω: 1.28D+3E_X+1L", lin, O, cat({D(1.28), {k(0, 3.0)}, L1})},
        {"Ω: 0.82D+3E_X", lin, O, cat({D(0.82), {k(0, 3.0)}})},
        {"Ω: 1.28D+3E_Y+1L", lin, O, cat({D(1.28), {k(1, 3.0)}, L1})},
        {"Ω: 0.82D+3E_Y", lin, O, cat({D(0.82), {k(1, 3.0)}})},
        {"ENVELOPE Ω0", env, O, envelope_over(43, 46)},
    };
    expect_combos(got, want);
}

// ---------------------------------------------------------------- strength and service rows

TEST(Combos, DeadAndLiveOnly) {
    // The smallest useful model. SDS 0 gives no seismic parts, so the strength rows start at
    // position 0 and the envelope refers to k(0) and k(1). Without a roof case the 1.6L row
    // appears once, with no roof suffix.
    const auto m = model_with({{"DEAD", CaseKind::Dead}, {"LIVE", CaseKind::Live}});
    expect_combos(fea::generate_combos(m, options(0.0), false, false),
                  {{"1.4D", ComboType::Linear, ComboGroup::Strength, {c(0, 1.4)}},
                   {"1.2D+1.6L", ComboType::Linear, ComboGroup::Strength, {c(0, 1.2), c(1, 1.6)}},
                   {"ENVELOPE", ComboType::Envelope, ComboGroup::Strength, {k(0, 1.0), k(1, 1.0)}}});
}

// Lr and R are alternatives and get separate rows, while two cases of the same kind act together
// in one row. Without a wind case the 1.6(Lr or R) rows exist only with L as companion.
TEST(Combos, RowsPerRoofGroup) {
    const auto m = model_with({{"D", CaseKind::Dead},
                               {"L", CaseKind::Live},
                               {"Lr1", CaseKind::RoofLive},
                               {"Lr2", CaseKind::RoofLive},
                               {"H", CaseKind::Rain},
                               {"X", CaseKind::Other}});
    const auto got = fea::generate_combos(m, options(0.0), false, false);
    EXPECT_EQ(names_of(got), (std::vector<std::string>{"1.4D", "1.2D+1.6L+0.5Lr", "1.2D+1.6L+0.5R", "1.2D+1.6Lr+1.0L",
                                                       "1.2D+1.6R+1.0L", "ENVELOPE"}));
    // the roof group holds every RoofLive case; Other never enters
    EXPECT_EQ(got[1].terms, (Terms{c(0, 1.2), c(1, 1.6), c(2, 0.5), c(3, 0.5)}));
    // Terms follow the order in the row's name: rain, case 4, stands before live, case 1, although
    // its index is higher.
    EXPECT_EQ(got[4].terms, (Terms{c(0, 1.2), c(4, 1.6), c(1, 1.0)}));
}

// With no roof case the rows led by 1.6(Lr or R) vanish, while the wind row stays and appears once
// per sign without a roof term.
TEST(Combos, WindRowsWithoutRoofCases) {
    const auto m = model_with({{"DL", CaseKind::Dead}, {"LL", CaseKind::Live}, {"WX", CaseKind::Wind}});
    const auto got = fea::generate_combos(m, options(0.0), false, false);
    EXPECT_EQ(names_of(got), (std::vector<std::string>{"1.4D", "1.2D+1.6L", "1.2D+1.0WX+1.0L", "0.9D+1.0WX",
                                                       "1.2D-1.0WX+1.0L", "0.9D-1.0WX", "ENVELOPE"}));
    // The wind direction is carried by the sign of the factor, so a model needs only one wind case
    // for both directions.
    EXPECT_EQ(got[4].terms, (Terms{c(0, 1.2), c(2, -1.0), c(1, 1.0)}));
    EXPECT_EQ(got[5].terms, (Terms{c(0, 0.9), c(2, -1.0)}));
}

TEST(Combos, FluidTakesTheDeadLoadFactorExceptInTheUpliftRows) {
    // A tank: fluid pressure F with its walls' dead load, wind and earthquake. SNI 1727:2020 §2.3.1 and
    // §2.4.1 carry F with the factor of D in every row except 0.9D + 1.0W and 0.6D + 0.6W: a tank that
    // may stand empty must not hold the structure down against wind uplift. F stays in the seismic rows
    // 0.9D + 1.0E and 0.6D + 0.7E. SDS 0.5, ρ 1.3: (1.2 + 0.1)D, (0.9 − 0.1)D; service 1 + 0.14·0.5 = 1.07,
    // 0.6 − 0.07 = 0.53, 0.7·1.3 = 0.91.
    const auto m =
        model_with({{"D", CaseKind::Dead}, {"F", CaseKind::Fluid}, {"W", CaseKind::Wind}, {"EX", CaseKind::Quake}});
    // This model has no live case, yet strength and wind names keep their L text, as in
    // "1.2D+1.6L"; the seismic names drop it, as in "1.3D+1.3E_X". The names in the table below
    // follow that.
    const auto got = fea::generate_combos(m, options(0.5, 1.3), true, false);
    // Marks a row that must hold no fluid term at all, which is stricter than a term with factor
    // 0.
    constexpr double no_f = 0.0;
    struct Row {
        const char* name;
        double d;  // factor of D
        double f;  // factor of F, no_f when absent
    };
    // Rows are looked up by name, so their order here is free, and a generated row not listed here
    // is not checked by this test.
    const Row rows[] = {
        {"1.4D", 1.4, 1.4},
        {"1.2D+1.6L", 1.2, 1.2},
        {"1.2D+1.0W+1.0L", 1.2, 1.2},
        {"1.2D-1.0W+1.0L", 1.2, 1.2},
        {"0.9D+1.0W", 0.9, no_f},
        {"0.9D-1.0W", 0.9, no_f},
        {"1.3D+1.3E_X", 1.3, 1.3},
        {"0.8D+1.3E_X", 0.8, 0.8},
        {"S: D", 1.0, 1.0},
        {"S: D+0.6W", 1.0, 1.0},
        {"S: D-0.6W", 1.0, 1.0},
        {"S: D+0.75L+0.45W", 1.0, 1.0},
        {"S: 0.6D+0.6W", 0.6, no_f},
        {"S: 0.6D-0.6W", 0.6, no_f},
        {"S: 1.07D+0.91E_X", 1.07, 1.07},
        {"S: 0.53D+0.91E_X", 0.53, 0.53},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const auto* g = find(got, row.name);
        ASSERT_NE(g, nullptr);
        // Each listed row has D and at least one of F, W or E. The check also guards the access to
        // terms[0] below.
        ASSERT_GE(g->terms.size(), 2u);
        EXPECT_EQ(g->terms[0].first, TermSource::case_term(0));
        EXPECT_NEAR(g->terms[0].second, row.d, 1e-12);
        // Searches the whole row, so an uplift row passes only if F is absent from it everywhere
        // and not just from its usual second place.
        const auto fluid = std::find_if(g->terms.begin(), g->terms.end(),
                                        [](const Term& t) { return t.first == TermSource::case_term(1); });
        if (row.f == no_f) {
            EXPECT_EQ(fluid, g->terms.end());
            continue;
        }
        ASSERT_NE(fluid, g->terms.end());
        EXPECT_EQ(fluid - g->terms.begin(), 1);  // right after D
        EXPECT_NEAR(fluid->second, row.f, 1e-12);
    }
    // fluid alone still makes 1.4D
    const auto only_f = fea::generate_combos(model_with({{"F", CaseKind::Fluid}}), options(0.0), true, false);
    // The names keep their D although the only case is fluid. With no live case the service part
    // shrinks to "S: D", while "1.2D+1.6L" is still made.
    EXPECT_EQ(names_of(only_f), (std::vector<std::string>{"1.4D", "1.2D+1.6L", "ENVELOPE", "S: D", "ENVELOPE LAYAN"}));
    EXPECT_EQ(only_f[0].terms, (Terms{c(0, 1.4)}));
}

TEST(Combos, NothingToCombine) {
    EXPECT_TRUE(fea::generate_combos(fea::FeModel{}, options(0.0), true, true).empty());
    // only Other cases: no term anywhere, no envelope
    EXPECT_TRUE(fea::generate_combos(model_with({{"X", CaseKind::Other}}), options(0.5, 1.0, 3.0), true, true).empty());
}

// ---------------------------------------------------------------- seismic rows

TEST(Combos, SeismicStrengthRowsPerDirection) {
    // SNI 1726 §4.2.2.3 with SDS 0.5, ρ 1.3: (1.2 + 0.1)D + 1.3E + L and (0.9 − 0.1)D + 1.3E
    const auto m = model_with(
        {{"DEAD", CaseKind::Dead}, {"LIVE", CaseKind::Live}, {"EX", CaseKind::Quake}, {"EY", CaseKind::Quake}});
    // Both switches are off, which shows that the seismic strength rows depend on SDS and the
    // earthquake cases alone.
    const auto got = fea::generate_combos(m, options(0.5, 1.3), false, false);
    EXPECT_EQ(names_of(got), (std::vector<std::string>{"E_X", "E_Y", "1.4D", "1.2D+1.6L", "1.3D+1.3E_X+1.0L",
                                                       "0.8D+1.3E_X", "1.3D+1.3E_Y+1.0L", "0.8D+1.3E_Y", "ENVELOPE"}));
    // The three terms are D, E and L. The earthquake enters as one reference to the E_X
    // combination, and the ± pair of the case sits inside E_X.
    EXPECT_EQ(got[4].terms.size(), 3u);
    EXPECT_NEAR(got[4].terms[0].second, 1.3, 1e-12);
    EXPECT_EQ(got[4].terms[1].first, TermSource::combo_term(0));
    EXPECT_NEAR(got[4].terms[1].second, 1.3, 1e-12);
    EXPECT_NEAR(got[5].terms[0].second, 0.8, 1e-12);
    EXPECT_EQ(got[7].terms[1].first, TermSource::combo_term(1));
    // Rows 2 to 7 are the six load combinations; E_X and E_Y at 0 and 1 stay out of the envelope.
    EXPECT_EQ(got[8].terms, envelope_over(2, 7));
}

TEST(Combos, OrthogonalDirections) {
    // SNI 1726 §7.5.3: 100 % of one direction plus 30 % of the other
    const auto m = model_with(
        {{"DEAD", CaseKind::Dead}, {"LIVE", CaseKind::Live}, {"EX", CaseKind::Quake}, {"EY", CaseKind::Quake}});
    // With the orthogonal option the two mixed parts stand at positions 2 and 3, after the E_X and
    // E_Y they refer to. The seismic rows then use the mixed parts in place of the single
    // directions, so no row "1.3D+1.3E_X" is left.
    const auto got = fea::generate_combos(m, options(0.5, 1.3, 0.0, true), false, false);
    EXPECT_EQ(names_of(got),
              (std::vector<std::string>{"E_X", "E_Y", "E_X+0.3E_Y", "0.3E_X+E_Y", "1.4D", "1.2D+1.6L",
                                        "1.3D+1.3(E_X+0.3E_Y)+1.0L", "0.8D+1.3(E_X+0.3E_Y)",
                                        "1.3D+1.3(0.3E_X+E_Y)+1.0L", "0.8D+1.3(0.3E_X+E_Y)", "ENVELOPE"}));
    EXPECT_EQ(got[2].terms, (Terms{k(0, 1.0), k(1, 0.3)}));
    EXPECT_EQ(got[3].terms, (Terms{k(0, 0.3), k(1, 1.0)}));
    // Rows 6 and 7 use the mixed part at position 2, rows 8 and 9 the one at position 3.
    EXPECT_EQ(got[6].terms[1].first, TermSource::combo_term(2));
    EXPECT_EQ(got[9].terms[1].first, TermSource::combo_term(3));

    // one direction only: no orthogonal pair
    const auto one = fea::generate_combos(model_with({{"D", CaseKind::Dead}, {"EX", CaseKind::Quake}}),
                                          options(0.5, 1.3, 0.0, true), false, false);
    // With E_Y absent there is nothing to mix, and the rows fall back to E_X although the option
    // is on.
    EXPECT_EQ(names_of(one),
              (std::vector<std::string>{"E_X", "1.4D", "1.2D+1.6L", "1.3D+1.3E_X", "0.8D+1.3E_X", "ENVELOPE"}));
}

// An SDS of zero or below removes the E parts and every row built on them. Ω0 of 3 and both
// switches are set to show that they do not bring seismic rows back.
TEST(Combos, SeismicOffWithoutSds) {
    const auto m = model_with({{"D", CaseKind::Dead}, {"EX", CaseKind::Quake}});
    for (double sds : {0.0, -0.1}) {
        SCOPED_TRACE(sds);
        EXPECT_EQ(names_of(fea::generate_combos(m, options(sds, 1.3, 3.0), true, true)),
                  (std::vector<std::string>{"1.4D", "1.2D+1.6L", "ENVELOPE", "S: D", "ENVELOPE LAYAN"}));
    }
}

// One table row: the cases in index order and the terms expected in E_X and E_Y. A case that takes
// part appears twice, with +1 and −1.
struct SourceCase {
    const char* what;
    std::vector<std::pair<const char*, CaseKind>> cases;
    Terms e_x, e_y;  // expected envelope terms; empty = part absent
};

// which earthquake cases feed E_X and E_Y
const SourceCase source_cases[] = {
    {"eccentric variants replace their plain case; RSX stays",
     {{"EX", CaseKind::Quake}, {"EX(+e)", CaseKind::Quake}, {"EX(-e)", CaseKind::Quake}, {"RSX", CaseKind::Quake}},
     {c(1, 1), c(1, -1), c(2, 1), c(2, -1), c(3, 1), c(3, -1)},
     {}},
    {"a user case with a parenthesis removes no plain case",
     {{"EX", CaseKind::Quake}, {"EY", CaseKind::Quake}, {"Gempa (manual)", CaseKind::Quake}},
     {c(0, 1), c(0, -1), c(2, 1), c(2, -1)},
     {c(1, 1), c(1, -1)}},
    {"eccentric cases of one direction keep the other plain case",
     {{"EX", CaseKind::Quake}, {"EY", CaseKind::Quake}, {"EX(+e)", CaseKind::Quake}, {"EX(-e)", CaseKind::Quake}},
     {c(2, 1), c(2, -1), c(3, 1), c(3, -1)},
     {c(1, 1), c(1, -1)}},
    {"one variant alone replaces nothing",
     {{"EX", CaseKind::Quake}, {"EX(+e)", CaseKind::Quake}},
     {c(0, 1), c(0, -1), c(1, 1), c(1, -1)},
     {}},
    {"variants of another kind replace nothing",
     {{"EX", CaseKind::Quake}, {"EX(+e)", CaseKind::Other}, {"EX(-e)", CaseKind::Other}},
     {c(0, 1), c(0, -1)},
     {}},
    {"torsion-only cases never enter",
     {{"EX(+e)", CaseKind::Quake}, {"TX(torsi)", CaseKind::Quake}, {"TY(torsi)", CaseKind::Quake}},
     {c(0, 1), c(0, -1)},
     {}},
    {"direction from the trimmed stem, any case",
     {{"ey", CaseKind::Quake},
      {"Gempa", CaseKind::Quake},
      {"gempa y (+e)", CaseKind::Quake},
      {"EY\xC2\xA0", CaseKind::Quake},
      {"(Y)", CaseKind::Quake},
      {"Wind EX", CaseKind::Wind}},
     {c(1, 1), c(1, -1), c(4, 1), c(4, -1)},
     {c(0, 1), c(0, -1), c(2, 1), c(2, -1), c(3, 1), c(3, -1)}},
};

// The table shows three rules. A plain case is dropped only if both its (+e) and (-e) variants are
// there as Quake cases. A torsion case is never a source by itself. The direction comes from the
// name before the parenthesis, trimmed and in either letter case: "gempa y (+e)" goes to E_Y,
// while "(Y)" has an empty stem and goes to E_X, as does "Gempa" without a direction.
TEST(Combos, EarthquakeSourcesByDirection) {
    for (const auto& sc : source_cases) {
        SCOPED_TRACE(sc.what);
        fea::FeModel m;
        // The model is filled by hand because model_with takes an initializer_list, which cannot
        // be made from the vector in the table.
        for (const auto& [name, kind] : sc.cases) {
            fea::FeCase fc;
            fc.name = name;
            fc.kind = kind;
            m.cases.push_back(fc);
        }
        const auto got = fea::generate_combos(m, options(0.5, 1.3), false, false);
        const auto* ex = find(got, "E_X");
        const auto* ey = find(got, "E_Y");
        // An empty expectation means that the part must be missing from the list, not present
        // without terms. Past these two checks the null tests below only skip the absent part.
        ASSERT_EQ(ex != nullptr, !sc.e_x.empty());
        ASSERT_EQ(ey != nullptr, !sc.e_y.empty());
        if (ex) {
            EXPECT_EQ(ex->terms, sc.e_x);
        }
        if (ey) {
            EXPECT_EQ(ey->terms, sc.e_y);
        }
    }
}

TEST(Combos, SpectralCasesWithAccidentalTorsion) {
    // A torsion case turns one spectral case into two combinations, spectral plus T and spectral
    // minus T. E_X then holds each of them with both signs, four terms in all, which covers each
    // pairing of signs.
    auto m = model_with({{"D", CaseKind::Dead}, {"TX(torsi)", CaseKind::Quake}});
    add_spectral(m, "RSX", 0);
    add_spectral(m, "RSY", 1);
    const auto got = fea::generate_combos(m, options(0.5, 1.3), false, false);
    // RSX pairs with TX(torsi); RSY has no torsion case and stays as it is
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].name, "RSX+T");
    EXPECT_EQ(got[0].terms, (Terms{s(0, 1.0), c(1, 1.0)}));
    EXPECT_EQ(got[1].name, "RSX-T");
    EXPECT_EQ(got[1].terms, (Terms{s(0, 1.0), c(1, -1.0)}));
    EXPECT_EQ(got[2].name, "E_X");
    EXPECT_EQ(got[2].terms, (Terms{k(0, 1), k(0, -1), k(1, 1), k(1, -1)}));
    EXPECT_EQ(got[3].name, "E_Y");
    // RSY is the second spectral case, so its index is 1, the same number as TX(torsi) has among
    // the static cases; the term source keeps them apart.
    EXPECT_EQ(got[3].terms, (Terms{s(1, 1), s(1, -1)}));
    // The ±T parts must count as seismic parts by name just like E_X and E_Y.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(fea::is_seismic_combo(got[i].name)) << got[i].name;

    // without the torsion case E_X holds RSX directly; a static case stays ahead of the spectral one
    auto plain = model_with({{"D", CaseKind::Dead}, {"EX", CaseKind::Quake}});
    add_spectral(plain, "RSX", 0);
    const auto p = fea::generate_combos(plain, options(0.5, 1.3), false, false);
    EXPECT_EQ(p[0].name, "E_X");
    EXPECT_EQ(p[0].terms, (Terms{c(1, 1), c(1, -1), s(0, 1), s(0, -1)}));

    // with TX(torsi) the static case keeps its place and the ±T parts follow it
    auto both = model_with({{"EX", CaseKind::Quake}, {"TX(torsi)", CaseKind::Other}});
    add_spectral(both, "RSX", 0);
    const auto b = fea::generate_combos(both, options(0.5, 1.3), false, false);
    ASSERT_EQ(b[2].name, "E_X");
    EXPECT_EQ(b[2].terms, (Terms{c(0, 1), c(0, -1), k(0, 1), k(0, -1), k(1, 1), k(1, -1)}));
}

// Overstrength rows put Ω0 in place of ρ: with ρ 1.3 and Ω0 3 the earthquake factor is 3, while D
// keeps 1.2 + 0.2·0.5 = 1.3. They come after the strength envelope and get an envelope of their
// own over rows 6 and 7.
TEST(Combos, OverstrengthRows) {
    // SNI 1726 §4.2.3.3, SDS 0.5, Ω0 3: 1.3D + 3E + L and 0.8D + 3E
    const auto m = model_with({{"DEAD", CaseKind::Dead}, {"LIVE", CaseKind::Live}, {"EX", CaseKind::Quake}});
    const auto got = fea::generate_combos(m, options(0.5, 1.3, 3.0), false, true);
    EXPECT_EQ(names_of(got), (std::vector<std::string>{"E_X", "1.4D", "1.2D+1.6L", "1.3D+1.3E_X+1.0L", "0.8D+1.3E_X",
                                                       "ENVELOPE", "Ω: 1.3D+3E_X+1L", "Ω: 0.8D+3E_X", "ENVELOPE Ω0"}));
    EXPECT_EQ(got[6].group, ComboGroup::Overstrength);
    EXPECT_EQ(got[8].terms, envelope_over(6, 7));
    // no Ω0, or the flag off: none
    EXPECT_EQ(fea::generate_combos(m, options(0.5, 1.3, 0.0), false, true).size(), 6u);
    EXPECT_EQ(fea::generate_combos(m, options(0.5, 1.3, 3.0), false, false).size(), 6u);
}

TEST(Combos, ReferencesStartAfterExistingCombinations) {
    auto m = model_with({{"DEAD", CaseKind::Dead}, {"EX", CaseKind::Quake}});
    // Five default combinations take the indices 0 to 4. The generated list is meant to follow
    // them, so E_X at position 0 is referred to as 5 and the four strength rows at positions 1 to
    // 4 as 6 to 9.
    m.combos.resize(5);
    const auto got = fea::generate_combos(m, options(0.5, 1.3), false, false);
    ASSERT_EQ(names_of(got),
              (std::vector<std::string>{"E_X", "1.4D", "1.2D+1.6L", "1.3D+1.3E_X", "0.8D+1.3E_X", "ENVELOPE"}));
    EXPECT_EQ(got[3].terms[1].first, TermSource::combo_term(5));
    EXPECT_EQ(got[5].terms, envelope_over(6, 9));
}

TEST(Combos, NoEnvelopesWhenNotAsked) {
    auto o = options(0.5, 1.3, 3.0);
    o.envelopes = false;
    const auto m = model_with({{"D", CaseKind::Dead}, {"EX", CaseKind::Quake}});
    // Goes by the name prefix, which the three group envelopes share. The type would not tell them
    // apart from E_X, which is an Envelope too.
    for (const auto& g : fea::generate_combos(m, o, true, true))
        EXPECT_EQ(g.name.rfind("ENVELOPE", 0), std::string::npos);
}

// ---------------------------------------------------------------- names

TEST(Combos, SeismicPartNames) {
    // A name counts if it starts with "E_" or "0.3E_", or is a spectral name with +T or -T. A
    // strength row that merely contains E_X does not count, and neither does "RSX" without its
    // torsion suffix.
    const std::pair<const char*, bool> rows[] = {
        {"E_X", true},   {"E_Y", true},   {"E_X+0.3E_Y", true}, {"0.3E_X+E_Y", true}, {"0.3E", false},
        {"RSX+T", true}, {"RSY-T", true}, {"RS", false},        {"RSX", false},       {"1.3D+1.3E_X", false},
        {"E", false},    {"", false},     {"ENVELOPE", false},  {"E_", true},
    };
    for (const auto& [name, want] : rows) {
        SCOPED_TRACE(name);
        EXPECT_EQ(fea::is_seismic_combo(name), want);
    }
}

TEST(Combos, FactorText) {
    // At most three decimals are kept, and trailing zeros go together with a bare decimal point,
    // while the zeros of 100 stay. 1.0625 and 0.1875 are exact in binary and lie halfway between
    // two results; they go to the even last digit, 1.062 and 0.188. The two computed factors show
    // that rounding noise does not reach the text.
    const std::pair<double, const char*> rows[] = {
        {1.32, "1.32"},
        {3.0, "3"},
        {0.7, "0.7"},
        {0.525, "0.525"},
        {1.0, "1"},
        {100.0, "100"},
        {0.0, "0"},
        {1.2 + 0.2 * 0.5, "1.3"},
        {0.9 - 0.2 * 0.5, "0.8"},
        {1.0625, "1.062"},
        {0.1875, "0.188"},
        {2.0004, "2"},
        {2.0006, "2.001"},
        {12.5, "12.5"},
    };
    for (const auto& [v, want] : rows) {
        SCOPED_TRACE(want);
        EXPECT_EQ(fea::format_factor(v), want);
    }
}

}  // namespace
