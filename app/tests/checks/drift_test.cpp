// Storey drift table, SNI 1726:2019 §7.8.6 and §7.12.1 Tabel 20, worked by hand.
#include "checks/irregular.hpp"

#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// One bay of two column lines at x = 0 and 6 m, a joint on each line at every level in `z`
// (the lowest restrained), columns between consecutive levels, a beam at every level above.
// The default system is no moment frame, so that Δa is not divided by ρ (§7.12.1.1).
Project frame_of(const std::vector<double>& z, const std::string& system = "Dinding geser beton khusus (R=6)") {
    Project p;
    p.sections = {rect_section("K", 400, 400)};
    for (std::size_t k = 0; k < z.size(); ++k) {
        joint(p, 0, 0, z[k], k == 0);
        joint(p, 6, 0, z[k], k == 0);
        if (k > 0) {
            frame(p, 2 * (k - 1), 2 * k);
            frame(p, 2 * (k - 1) + 1, 2 * k + 1);
            frame(p, 2 * k, 2 * k + 1);
        }
    }
    p.seismic.enabled = true;
    set_seismic_label(p.seismic, system);
    p.seismic.input.cd = 5.5;
    p.seismic.input.rho = 1.3;
    p.seismic.input.risk = fea::RiskCategory::II;
    return p;
}

// A set named `name` with the displacement component `comp` of each joint (m).
fea::ResultSet moved(const std::string& name, std::size_t n_joints, std::size_t comp, std::vector<double> u) {
    fea::ResultSet s;
    s.name = name;
    s.min.displacements.assign(n_joints, fea::Six{});
    for (std::size_t j = 0; j < n_joints && j < u.size(); ++j) s.min.displacements[j][comp] = u[j];
    return s;
}

}  // namespace

TEST(StoreyDrift, DesignDriftAndAllowableDriftByHand) {
    // Levels 0, 4, 8 m; δxe 5 mm at 4 m and 12 mm at 8 m (largest of the level's two joints).
    // SNI 1726 §7.8.6: Δ = Cd·(δx − δx below)/Ie = 5.5·(12 − 5)/1.0 = 38.5 mm; at 4 m 5.5·5 = 27.5 mm.
    // Tabel 20, risk II: Δa = 0.020·4000 = 80 mm.
    Project p = frame_of({0, 4, 8});
    const fea::ResultSet sets[] = {moved("EX", 6, 0, {0, 0, 0.004, 0.005, 0.012, 0.011})};
    const auto rows = storey_drift_rows(p, sets);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].case_, "EX");
    EXPECT_DOUBLE_EQ(rows[0].z, 4.0);
    EXPECT_DOUBLE_EQ(rows[0].height, 4.0);
    EXPECT_NEAR(rows[0].disp_mm, 5.0, 1e-9);
    EXPECT_NEAR(rows[0].drift_mm, 27.5, 1e-9);
    EXPECT_NEAR(rows[0].allow_mm, 80.0, 1e-9);
    EXPECT_NEAR(rows[1].disp_mm, 12.0, 1e-9);
    EXPECT_NEAR(rows[1].drift_mm, 38.5, 1e-9);
}

TEST(StoreyDrift, AllowableDriftByRiskCategoryAndRedundancy) {
    // Storey of 4 m. Ie: III 1.25, IV 1.5 (SNI 1726 Tabel 4); δxe 10 mm, Cd 5.5 → Δ = 55/Ie.
    // Site SD, Ss 0.6, S1 0.3: SDS = 2/3·1.32·0.6 = 0.528 ≥ 0.50 → KDS D; Ss 0.1, S1 0.05: SD1 = 2/3·2.4·0.05 = 0.08 →
    // KDS C at risk IV.
    struct Case {
        const char* name;
        fea::RiskCategory risk;
        const char* system;
        double ss, s1;
        double allow, drift;
    };
    const Case cases[] = {
        {"I", fea::RiskCategory::I, "Dinding geser beton khusus (R=6)", 0.6, 0.3, 80.0, 55.0},
        {"III", fea::RiskCategory::III, "Dinding geser beton khusus (R=6)", 0.6, 0.3, 60.0, 44.0},
        // §7.12.1.1 at risk III: 0.015·4/1.3·1000 = 46.15 mm
        {"III SRPMM KDS D", fea::RiskCategory::III, "SRPMM beton", 0.6, 0.3, 46.1538, 44.0},
        // §7.12.1.1: every moment frame at KDS D–F, 0.010·4/1.3·1000 = 30.77 mm
        {"IV SRPMM KDS D", fea::RiskCategory::IV, "SRPMM beton", 0.6, 0.3, 30.7692, 36.6667},
        {"IV SRPMK KDS D", fea::RiskCategory::IV, "SRPMK beton (R=8)", 0.6, 0.3, 30.7692, 36.6667},
        {"IV SRPMM baja KDS D", fea::RiskCategory::IV, "SRPMM baja (R=4.5)", 0.6, 0.3, 30.7692, 36.6667},
        // a shear-wall system is no moment frame: 0.010·4·1000 = 40 mm
        {"IV walls KDS D", fea::RiskCategory::IV, "Dinding geser beton khusus (R=6)", 0.6, 0.3, 40.0, 36.6667},
        {"IV SRPMK KDS C", fea::RiskCategory::IV, "SRPMK beton (R=8)", 0.1, 0.05, 40.0, 36.6667},
        {"srpmk lower case", fea::RiskCategory::IV, "srpmk", 0.6, 0.3, 40.0, 36.6667},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = frame_of({0, 4}, c.system);
        p.seismic.input.risk = c.risk;
        p.seismic.input.ss = c.ss;
        p.seismic.input.s1 = c.s1;
        const fea::ResultSet sets[] = {moved("EX", 4, 0, {0, 0, 0.010, 0.010})};
        const auto rows = storey_drift_rows(p, sets);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_NEAR(rows[0].allow_mm, c.allow, 1e-3);
        EXPECT_NEAR(rows[0].drift_mm, c.drift, 1e-3);
    }
}

TEST(StoreyDrift, SetsInTableOrderAndComponents) {
    // "RSY" stored before "EX" still comes after it; RSY reads UY, EX reads UX.
    Project p = frame_of({0, 4});
    const fea::ResultSet sets[] = {moved("RSY", 4, 1, {0, 0, 0.002, 0}), moved("EXX", 4, 0, {0, 0, 0.009, 0}),
                                   moved("EX", 4, 0, {0, 0, 0.001, 0})};
    const auto rows = storey_drift_rows(p, sets);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].case_, "EX");
    EXPECT_NEAR(rows[0].disp_mm, 1.0, 1e-9);
    EXPECT_EQ(rows[1].case_, "RSY");
    EXPECT_NEAR(rows[1].disp_mm, 2.0, 1e-9);
}

TEST(StoreyDrift, NoSeismicSetsOrOneLevelGiveNoRows) {
    Project p = frame_of({0, 4});
    const fea::ResultSet other[] = {moved("DEAD", 4, 0, {0, 0, 0.01, 0.01})};
    EXPECT_TRUE(storey_drift_rows(p, other).empty());
    const fea::ResultSet ex[] = {moved("EX", 4, 0, {0, 0, 0.01, 0.01})};
    EXPECT_TRUE(storey_drift_rows(Project{}, ex).empty());
    Project flat;
    joint(flat, 0, 0, 0);
    joint(flat, 6, 0, 0);
    frame(flat, 0, 1);
    EXPECT_TRUE(storey_drift_rows(flat, ex).empty());
}

TEST(StoreyDrift, LevelsMergeWithinATenthOfAMillimetre) {
    // The second column line's top at 3.00005 m is the level at 3 m; at 3.0002 m it is a level of
    // its own 0.0002 m above (both tops are column tops).
    for (const auto& [dz, n_rows] : {std::pair{0.00005, 1u}, std::pair{0.0002, 2u}}) {
        SCOPED_TRACE(dz);
        Project p = frame_of({0, 3});
        p.joints[3].pos.z = 3.0 + dz;
        const fea::ResultSet sets[] = {moved("EX", 4, 0, {0, 0, 0.003, 0.004})};
        const auto rows = storey_drift_rows(p, sets);
        ASSERT_EQ(rows.size(), n_rows);
        if (n_rows == 2) {
            EXPECT_NEAR(rows[1].height, 0.0002, 1e-9);
        } else {
            EXPECT_NEAR(rows[0].disp_mm, 4.0, 1e-9);
        }
    }
}

TEST(StoreyDrift, MovingBaseAndOppositeDisplacements) {
    // Spring base moved 2 mm: the first storey's drift is 5.5·(15 − 2) = 71.5 mm; the level's
    // joints at −15 and +10 mm give δxe = 15 mm.
    Project p = frame_of({0, 4});
    for (std::size_t j : {0u, 1u}) {
        p.joints[j].restraint = {};
        p.joints[j].spring = {1e4, 1e4, 1e6, 0, 0, 0};
    }
    const fea::ResultSet sets[] = {moved("EX", 4, 0, {0.002, 0.002, -0.015, 0.010})};
    const auto rows = storey_drift_rows(p, sets);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NEAR(rows[0].disp_mm, 15.0, 1e-9);
    EXPECT_NEAR(rows[0].drift_mm, 71.5, 1e-9);
}

TEST(StoreyDrift, TrussApexAndBraceCrossingAreNoStoreys) {
    // Levels 0, 4, 8 m; a truss of two rafters to an apex at 9.2 m and an X-brace in the lower
    // storey crossing at 2 m. Only the column tops are storeys: two rows, 4 m high each, and no
    // 1.2 m storey at the apex with its near-zero allowable drift.
    Project p = frame_of({0, 4, 8});
    const std::size_t apex = joint(p, 3, 0, 9.2), cross = joint(p, 3, 0, 2);
    for (std::size_t j : {4u, 5u}) p.frames[frame(p, j, apex)].truss = true;
    frame(p, 0, cross);
    frame(p, cross, 3);
    frame(p, 1, cross);
    frame(p, cross, 2);
    EXPECT_EQ(storey_levels(p), (std::vector<double>{0, 4, 8}));
    const fea::ResultSet sets[] = {moved("EX", p.joints.size(), 0, {0, 0, 0.004, 0.004, 0.008, 0.008, 0.0081, 0.002})};
    const auto rows = storey_drift_rows(p, sets);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0].height, 4.0);
    EXPECT_DOUBLE_EQ(rows[1].z, 8.0);
    EXPECT_DOUBLE_EQ(rows[1].height, 4.0);
}

TEST(StoreyDrift, StoreyLevelsFromFloorsWallsAndDefinedLevels) {
    // No columns: a slab at 3 m, a wall topping out at 6 m, a defined level at 9 m.
    Project p;
    p.slab_types.resize(1);
    const std::size_t a = joint(p, 0, 0, 0, true), b = joint(p, 6, 0, 0, true);
    const std::size_t c = joint(p, 6, 0, 6), d = joint(p, 0, 0, 6);
    area(p, {a, b, c, d});
    p.areas.back().kind = AreaKind::Wall;
    std::vector<std::size_t> s;
    for (auto [x, y] : {std::pair{0.0, 1.0}, {6.0, 1.0}, {6.0, 5.0}, {0.0, 5.0}}) s.push_back(joint(p, x, y, 3));
    area(p, s);
    joint(p, 3, 3, 7.3);  // a loose joint between levels
    p.level_defs = {9.0};
    EXPECT_EQ(storey_levels(p), (std::vector<double>{0, 3, 6, 9}));
    // with nothing to tell storeys, every joint elevation counts
    Project bare;
    joint(bare, 0, 0, 0);
    joint(bare, 0, 0, 2.5);
    EXPECT_EQ(storey_levels(bare), (std::vector<double>{0, 2.5}));
}
