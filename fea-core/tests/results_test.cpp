#include "results.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace {

// 3 joints, 2 members of 11 stations, 4 shells, every value v.
fea::Results filled(double v) {
    fea::Results r;
    r.displacements.assign(3, {v, v, v, v, v, v});
    r.reactions = r.displacements;
    r.member_forces.assign(2, 11, {v, v, v, v, v, v});
    r.shell_forces.assign(4, {v, v, v, v, v, v, v, v});
    r.totals = {v, v, v, v, v, v};
    return r;
}

fea::ResultSet signed_set(double v) { return {"case", filled(v), {}, fea::ResultKind::Signed}; }
fea::ResultSet spectral_set(double m) { return {"rs", filled(-m), filled(m), fea::ResultKind::Spectral}; }
fea::ResultSet maxmin_set(double lo, double hi) { return {"mm", filled(lo), filled(hi), fea::ResultKind::MaxMin}; }

// Every value of r equals v (a NaN v asks for NaN everywhere).
void expect_all(const fea::Results& r, double v) {
    auto check = [v](double x) {
        if (std::isnan(v))
            EXPECT_TRUE(std::isnan(x));
        else
            EXPECT_NEAR(x, v, 1e-12);
    };
    ASSERT_EQ(r.displacements.size(), 3u);
    ASSERT_EQ(r.member_forces.size(), 2u);
    ASSERT_EQ(r.member_forces[1].size(), 11u);
    ASSERT_EQ(r.shell_forces.size(), 4u);
    for (const auto& a : r.displacements)
        for (double x : a) check(x);
    for (const auto& a : r.reactions)
        for (double x : a) check(x);
    for (const auto& a : r.member_forces.values())
        for (double x : a) check(x);
    for (const auto& a : r.shell_forces)
        for (double x : a) check(x);
    for (double x : r.totals) check(x);
}

// No value stored: the empty upper table of a signed set.
bool holds_nothing(const fea::Results& r) {
    return r.displacements.empty() && r.reactions.empty() && r.member_forces.empty() && r.shell_forces.empty();
}

}  // namespace

// The combination table, every value worked by hand.
// One combination and the bounds and kind it must give.
struct ComboRow {
    const char* name;
    fea::ComboType type;
    std::vector<fea::ComboTerm> terms;
    double lo, hi;
    fea::ResultKind kind;
};

TEST(Results, CombinationTable) {
    const auto c3 = signed_set(3.0), c2n = signed_set(-2.0), c7 = signed_set(7.0);
    const auto s5 = spectral_set(5.0), s2 = spectral_set(2.0);
    const auto mm = maxmin_set(-1.0, 4.0);
    const auto m3 = signed_set(-3.0), p4 = signed_set(4.0);
    const ComboRow cases[] = {
        {"linear signed ×−1.5", fea::ComboType::Linear, {{&c7, -1.5}}, -10.5, -10.5, fea::ResultKind::Signed},
        {"linear two cases", fea::ComboType::Linear, {{&c3, 1.2}, {&c7, 1.6}}, 14.8, 14.8, fea::ResultKind::Signed},
        {"linear case ± spectral",
         fea::ComboType::Linear,
         {{&c7, 1.0}, {&s5, 1.0}},
         2.0,
         12.0,
         fea::ResultKind::MaxMin},
        {"linear spectral ×−0.3", fea::ComboType::Linear, {{&s5, -0.3}}, -1.5, 1.5, fea::ResultKind::MaxMin},
        {"linear maxmin ×−1", fea::ComboType::Linear, {{&mm, -1.0}}, -4.0, 1.0, fea::ResultKind::MaxMin},
        {"envelope one term", fea::ComboType::Envelope, {{&c7, 2.0}}, 14.0, 14.0, fea::ResultKind::MaxMin},
        {"envelope 3 and −2", fea::ComboType::Envelope, {{&c3, 1.0}, {&c2n, 1.0}}, -2.0, 3.0, fea::ResultKind::MaxMin},
        {"envelope with maxmin",
         fea::ComboType::Envelope,
         {{&c3, 1.0}, {&mm, 1.0}},
         -1.0,
         4.0,
         fea::ResultKind::MaxMin},
        {"abssum −3 and 0.5·4", fea::ComboType::AbsSum, {{&m3, 1.0}, {&p4, 0.5}}, -5.0, 5.0, fea::ResultKind::MaxMin},
        {"srss −3 and 0.5·4",
         fea::ComboType::Srss,
         {{&m3, 1.0}, {&p4, 0.5}},
         -std::sqrt(13.0),
         std::sqrt(13.0),
         fea::ResultKind::MaxMin},
        // √(5² + (0.3·2)²)
        {"srss of spectral sets",
         fea::ComboType::Srss,
         {{&s5, 1.0}, {&s2, 0.3}},
         -std::sqrt(25.36),
         std::sqrt(25.36),
         fea::ResultKind::MaxMin},
        {"abssum maxmin", fea::ComboType::AbsSum, {{&mm, 1.0}, {&c2n, 1.0}}, -6.0, 6.0, fea::ResultKind::MaxMin},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = fea::combine_results("combo", c.type, c.terms);
        EXPECT_EQ(r.name, "combo");
        EXPECT_EQ(r.kind, c.kind);
        expect_all(r.min, c.lo);
        expect_all(fea::upper(r), c.hi);
        if (c.kind == fea::ResultKind::Signed) EXPECT_TRUE(holds_nothing(r.max));

        // evaluated again into a set of stale values and a larger shape: the same values in the
        // set's own buffers
        fea::ResultSet again = maxmin_set(99.0, -99.0);
        for (fea::Results* b : {&again.min, &again.max}) {
            b->displacements.resize(5, {99, 99, 99, 99, 99, 99});
            b->member_forces.resize(3, std::vector<fea::Six>(20, {99, 99, 99, 99, 99, 99}));
            b->member_forces.resize_member(0, 20, {99, 99, 99, 99, 99, 99});
        }
        const fea::Six* kept_min = again.min.member_forces.values().data();
        const fea::Six* kept_max = again.max.member_forces.values().data();
        fea::combine_results_into(again, "combo", c.type, c.terms);
        EXPECT_EQ(again.name, "combo");
        EXPECT_EQ(again.kind, c.kind);
        expect_all(again.min, c.lo);
        expect_all(fea::upper(again), c.hi);
        EXPECT_EQ(again.min.member_forces.values().data(), kept_min);
        // a signed result keeps no stale upper table; the others reuse theirs
        if (c.kind == fea::ResultKind::Signed)
            EXPECT_TRUE(holds_nothing(again.max));
        else
            EXPECT_EQ(again.max.member_forces.values().data(), kept_max);
    }
}

TEST(Results, EnvelopeSkipsNan) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const auto a = signed_set(nan), b = signed_set(2.0);
    const fea::ComboTerm t1[] = {{&a, 1.0}, {&b, 1.0}};
    auto r = fea::combine_results("env", fea::ComboType::Envelope, t1);
    expect_all(r.min, 2.0);
    expect_all(fea::upper(r), 2.0);
    const fea::ComboTerm t2[] = {{&a, 1.0}, {&a, 1.0}};
    r = fea::combine_results("env", fea::ComboType::Envelope, t2);
    expect_all(fea::upper(r), nan);
}

// The result keeps the first term's shape; a longer or shorter later term adds only over the
// common leading part.
TEST(Results, MismatchedShapesCombineOverCommonPart) {
    auto a = signed_set(1.0);
    auto b = signed_set(2.0);
    b.min.displacements.resize(1);
    b.min.member_forces.resize_member(0, 4);
    b.min.shell_forces.resize(6, {9, 9, 9, 9, 9, 9, 9, 9});
    const fea::ComboTerm t[] = {{&a, 1.0}, {&b, 1.0}};
    const auto r = fea::combine_results("lin", fea::ComboType::Linear, t);
    ASSERT_EQ(fea::upper(r).displacements.size(), 3u);
    EXPECT_EQ(fea::upper(r).displacements[0][0], 3.0);
    EXPECT_EQ(fea::upper(r).displacements[2][0], 1.0);
    ASSERT_EQ(fea::upper(r).member_forces[0].size(), 11u);
    EXPECT_EQ(fea::upper(r).member_forces[0][3][5], 3.0);
    EXPECT_EQ(fea::upper(r).member_forces[0][4][5], 1.0);
    EXPECT_EQ(fea::upper(r).member_forces[1][10][0], 3.0);
    EXPECT_EQ(fea::upper(r).shell_forces.size(), 4u);
    EXPECT_EQ(fea::upper(r).totals[5], 3.0);
}

// A signed set holds its values once: both bounds are its `min`. Combinations read its bounds
// through lower()/upper(), and a set evaluated again as another kind keeps no stale table.
TEST(Results, SignedSetsHoldOneTable) {
    const auto d = signed_set(10.0), l = signed_set(2.5), w = signed_set(-4.0);
    const auto e = spectral_set(3.0);  // E: magnitudes 3
    EXPECT_EQ(&fea::lower(d), &d.min);
    EXPECT_EQ(&fea::upper(d), &d.min);
    EXPECT_EQ(&fea::upper(e), &e.max);
    const ComboRow rows[] = {
        // 1.2·10 + 1.6·2.5 = 16, signed, held once
        {"1.2D + 1.6L", fea::ComboType::Linear, {{&d, 1.2}, {&l, 1.6}}, 16.0, 16.0, fea::ResultKind::Signed},
        // 1.2·10 ∓ 1.0·3: [9, 15]
        {"1.2D + 1.0E", fea::ComboType::Linear, {{&d, 1.2}, {&e, 1.0}}, 9.0, 15.0, fea::ResultKind::MaxMin},
        {"1.2D - 1.0E", fea::ComboType::Linear, {{&d, 1.2}, {&e, -1.0}}, 9.0, 15.0, fea::ResultKind::MaxMin},
        // envelope of 10, 2.5 and −4: [−4, 10]
        {"envelope D, L, W",
         fea::ComboType::Envelope,
         {{&d, 1.0}, {&l, 1.0}, {&w, 1.0}},
         -4.0,
         10.0,
         fea::ResultKind::MaxMin},
        // 0.9·10 against −1.0·(−4) = 4: [4, 9]
        {"envelope 0.9D, -W", fea::ComboType::Envelope, {{&d, 0.9}, {&w, -1.0}}, 4.0, 9.0, fea::ResultKind::MaxMin},
    };
    fea::ResultSet out;  // one set evaluated over and over, switching kinds
    for (const ComboRow& r : rows) {
        SCOPED_TRACE(r.name);
        fea::combine_results_into(out, r.name, r.type, r.terms);
        EXPECT_EQ(out.kind, r.kind);
        expect_all(fea::lower(out), r.lo);
        expect_all(fea::upper(out), r.hi);
        EXPECT_EQ(holds_nothing(out.max), r.kind == fea::ResultKind::Signed);
    }
    // back to signed after a max-min evaluation: the upper table released
    fea::combine_results_into(out, "1.2D + 1.6L", fea::ComboType::Linear, rows[0].terms);
    expect_all(fea::upper(out), 16.0);
    EXPECT_TRUE(holds_nothing(out.max));
}

// 40 joints, 30 members of 11 stations, 70 shells (several stretches of the batch per table):
// values that differ from place to place and set to set, with NaN, −0 and ±∞ among them.
fea::Results varied(int seed) {
    fea::Results r;
    r.displacements.resize(40);
    r.reactions.resize(40);
    r.member_forces.assign(30, 11);
    r.shell_forces.resize(70);
    std::uint32_t k = std::uint32_t(seed);
    auto next = [&k]() {
        k = k * 1103515245u + 12345u;
        switch (k % 23) {
            case 0:
                return std::numeric_limits<double>::quiet_NaN();
            case 1:
                return -0.0;
            case 2:
                return std::numeric_limits<double>::infinity();
            default:
                return (double((k >> 8) % 2001) - 1000.0) / 7.0;
        }
    };
    for (auto& v : r.displacements)
        for (double& x : v) x = next();
    for (auto& v : r.reactions)
        for (double& x : v) x = next();
    for (auto& v : r.member_forces.values())
        for (double& x : v) x = next();
    for (auto& v : r.shell_forces)
        for (double& x : v) x = next();
    for (double& x : r.totals) x = next();
    return r;
}

// Every value of a and b the same to the bit (NaN against NaN included).
bool same_bits(const fea::Results& a, const fea::Results& b) {
    auto rows = [](const auto& x, const auto& y) {
        return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
    };
    if (!rows(a.displacements, b.displacements) || !rows(a.reactions, b.reactions) ||
        !rows(a.shell_forces, b.shell_forces) || a.member_forces.size() != b.member_forces.size())
        return false;
    for (std::size_t m = 0; m < a.member_forces.size(); ++m)
        if (!rows(a.member_forces[m], b.member_forces[m])) return false;
    return std::memcmp(a.totals.data(), b.totals.data(), sizeof a.totals) == 0;
}

bool same_set(const fea::ResultSet& a, const fea::ResultSet& b) {
    return a.name == b.name && a.kind == b.kind && same_bits(a.min, b.min) && same_bits(a.max, b.max);
}

// A batch of combinations of every kind, some over the batch's own earlier ones, evaluated
// together: each gives what combine_results_into gives alone, bit for bit, whether the outputs
// are fresh or hold an earlier evaluation of another shape and kind (whose buffers with room
// enough are kept).
TEST(Results, BatchGivesWhatEachCombinationGivesAlone) {
    const fea::ResultSet d{"D", varied(1), {}, fea::ResultKind::Signed};
    const fea::ResultSet l{"L", varied(2), {}, fea::ResultKind::Signed};
    const fea::ResultSet e{"E", varied(3), varied(4), fea::ResultKind::Spectral};
    const fea::ResultSet mm{"MM", varied(5), varied(6), fea::ResultKind::MaxMin};
    struct Job {
        fea::ComboType type;
        std::vector<std::pair<int, double>> terms;  // set: 0 D, 1 L, 2 E, 3 MM, 10 + j the batch's job j
    };
    const Job table[] = {
        {fea::ComboType::Linear, {{0, 1.2}, {1, 1.6}}},                 // 0: signed
        {fea::ComboType::Linear, {{0, 1.0}, {2, -1.0}, {1, 0.5}}},      // 1: max-min over a spectral set
        {fea::ComboType::Envelope, {{10, 1.0}, {11, 1.0}, {3, -0.0}}},  // 2: over jobs 0 and 1
        {fea::ComboType::AbsSum, {{2, 1.0}, {12, -0.3}}},               // 3: over job 2
        {fea::ComboType::Srss, {{2, 1.0}, {3, 0.3}, {10, 1.0}}},        // 4
        {fea::ComboType::Linear, {{12, -1.0}}},                         // 5: a negated envelope
        {fea::ComboType::Linear, {{10, 2.0}, {0, -1.0}}},               // 6: signed over a signed job
        {fea::ComboType::Envelope, {{1, 1.0}}},                         // 7: a finished set
    };
    const std::size_t n = std::size(table);
    for (const bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh outputs" : "outputs of another shape and kind");
        std::vector<fea::ResultSet> alone(n), batch(n);
        if (!fresh)
            for (std::size_t j = 0; j < n; ++j) {
                batch[j] = j % 2 ? maxmin_set(9.0, 9.0) : fea::ResultSet{"old", varied(7), {}, fea::ResultKind::Signed};
                batch[j].min.member_forces.resize_member(0, 3);
                // a maxima table of more members than the batch's: its buffer has room
                if (j % 2) batch[j].max.member_forces.resize(40, std::vector<fea::Six>(11));
            }
        const fea::Six* kept = fresh ? nullptr : batch[1].max.member_forces.values().data();
        std::vector<std::vector<fea::ComboTerm>> terms_alone(n), terms_batch(n);
        const fea::ResultSet* finished[] = {&d, &l, &e, &mm};
        std::vector<fea::ComboJob> jobs;
        for (std::size_t j = 0; j < n; ++j) {
            for (const auto& [set, f] : table[j].terms) {
                terms_alone[j].push_back({set < 10 ? finished[set] : &alone[std::size_t(set - 10)], f});
                terms_batch[j].push_back({set < 10 ? finished[set] : &batch[std::size_t(set - 10)], f});
            }
            fea::combine_results_into(alone[j], "c" + std::to_string(j), table[j].type, terms_alone[j]);
        }
        const std::vector<std::string> names = {"c0", "c1", "c2", "c3", "c4", "c5", "c6", "c7"};
        for (std::size_t j = 0; j < n; ++j) jobs.push_back({&batch[j], names[j], table[j].type, terms_batch[j]});
        fea::combine_batch(jobs);
        for (std::size_t j = 0; j < n; ++j) {
            SCOPED_TRACE(j);
            EXPECT_TRUE(same_set(batch[j], alone[j]));
        }
        EXPECT_EQ(batch[0].kind, fea::ResultKind::Signed);
        EXPECT_TRUE(holds_nothing(batch[0].max));
        EXPECT_EQ(batch[6].kind, fea::ResultKind::Signed);
        if (kept) {
            EXPECT_EQ(batch[1].max.member_forces.values().data(), kept);
        }
    }
}

// A set of another shape among the terms: the batch evaluates one job after another, each as
// combine_results_into does over the common leading part.
TEST(Results, BatchOverSetsOfOtherShapesGoesJobByJob) {
    const fea::ResultSet a{"A", varied(1), {}, fea::ResultKind::Signed};
    fea::ResultSet b{"B", varied(2), {}, fea::ResultKind::Signed};
    b.min.member_forces.resize_member(3, 4);
    b.min.shell_forces.resize(90);
    const fea::ComboTerm first[] = {{&a, 1.0}, {&b, 2.0}};
    fea::ResultSet alone0, alone1, batch0, batch1;
    fea::combine_results_into(alone0, "x", fea::ComboType::Linear, first);
    const fea::ComboTerm second_alone[] = {{&alone0, 1.0}, {&b, -1.0}};
    fea::combine_results_into(alone1, "y", fea::ComboType::Envelope, second_alone);
    const fea::ComboTerm second_batch[] = {{&batch0, 1.0}, {&b, -1.0}};
    const fea::ComboJob jobs[] = {{&batch0, "x", fea::ComboType::Linear, first},
                                  {&batch1, "y", fea::ComboType::Envelope, second_batch}};
    fea::combine_batch(jobs);
    EXPECT_TRUE(same_set(batch0, alone0));
    EXPECT_TRUE(same_set(batch1, alone1));
}

TEST(Results, ZeroedKeepsShape) {
    const auto z = fea::zeroed_results(filled(4.5));
    expect_all(z, 0.0);
}

TEST(ResultsDeathTest, EmptyTermsStop) {
    EXPECT_DEATH(fea::combine_results("x", fea::ComboType::Linear, {}), "assertion failed: !terms.is_empty\\(\\)");
    fea::ResultSet out;
    const fea::ComboJob empty[] = {{&out, "x", fea::ComboType::Linear, {}}};
    EXPECT_DEATH(fea::combine_batch(empty), "assertion failed: !terms.is_empty\\(\\)");
}

TEST(ResultsDeathTest, CombinationOverItsOwnTermStops) {
    auto a = signed_set(1.0);
    const fea::ComboTerm t[] = {{&a, 1.0}};
    EXPECT_DEATH(fea::combine_results_into(a, "x", fea::ComboType::Linear, t), "over one of its own terms");
    const fea::ComboJob own[] = {{&a, "x", fea::ComboType::Linear, t}};
    EXPECT_DEATH(fea::combine_batch(own), "over one of its own terms");
}

TEST(Results, FindResultIsExact) {
    std::vector<fea::ResultSet> sets(3);
    sets[0].name = "DEAD";
    sets[1].name = "ENVELOPE";
    sets[2].name = "ENVELOPE";
    EXPECT_EQ(fea::find_result(sets, "ENVELOPE"), &sets[1]);
    EXPECT_EQ(fea::find_result(sets, "envelope"), nullptr);
    EXPECT_EQ(fea::find_result(sets, "DEAD "), nullptr);
}

// The members' stations in one table: a member's stations changed in place or replaced leave
// every other member's as they were, in member order, with the table contiguous.
TEST(Results, MemberTableKeepsEveryMembersStations) {
    auto six = [](double v) { return fea::Six{v, v, v, v, v, v}; };
    fea::MemberForces t;
    EXPECT_TRUE(t.empty());
    t.push_back({six(1), six(2)});
    t.push_back(std::vector<fea::Six>{});
    t.push_back({six(3), six(4), six(5)});
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].size(), 0u);
    t[2][1][4] = 40.0;  // written in place
    t.set(0, {six(6), six(7), six(8), six(9)});
    t.set(1, {six(10)});
    t.resize_member(2, 2);
    const std::vector<std::vector<fea::Six>> want{
        {six(6), six(7), six(8), six(9)}, {six(10)}, {six(3), {4, 4, 4, 4, 40, 4}}};
    EXPECT_EQ(t, fea::MemberForces(want));
    ASSERT_EQ(t.values().size(), 7u);
    for (std::size_t m = 0; m < t.size(); ++m) {
        SCOPED_TRACE(m);
        EXPECT_EQ(t[m].data(), t.values().data() + t.first(m));
        EXPECT_TRUE(std::equal(t[m].begin(), t[m].end(), want[m].begin(), want[m].end()));
    }
    std::size_t stations = 0;
    for (const auto& m : std::as_const(t)) stations += m.size();
    EXPECT_EQ(stations, 7u);
    t.resize(1);
    EXPECT_EQ(t, fea::MemberForces({{six(6), six(7), six(8), six(9)}}));
    t.resize(0);
    EXPECT_TRUE(t.empty() && t.values().empty());

    // shaped like another table: the values kept with its shape, zeros otherwise
    const fea::MemberForces like(want);
    fea::MemberForces same(want);
    same.shape_like(like);
    EXPECT_EQ(same, like);
    fea::MemberForces other;
    other.assign(5, 2, six(1));
    other.shape_like(like);
    EXPECT_TRUE(other.same_shape(like));
    for (const fea::Six& s : other.values()) EXPECT_EQ(s, fea::Six{});
    same.zero_like(like);
    EXPECT_EQ(same, other);
}
