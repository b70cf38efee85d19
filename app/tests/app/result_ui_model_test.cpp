// Result table cells: single values, envelopes and spectral pairs, units, the rotation form and
// the rows of supported joints.
#include "app/result_ui_model.hpp"

#include "base/format.hpp"
#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

using namespace tavik;

namespace {

fea::ResultSet one_joint_set(fea::ResultKind kind, fea::Six max, fea::Six min) {
    fea::ResultSet s;
    s.kind = kind;
    s.max.displacements = {max};
    s.min.displacements = {min};
    s.max.reactions = {max};
    s.min.reactions = {min};
    return s;
}

}  // namespace

TEST(ResultTables, JointCells) {
    fixture::Sandbox sandbox;  // display units back to kN and m afterwards
    const fea::ResultSet single =
        one_joint_set(fea::ResultKind::Signed, {0.0123, 5e-10, 0, 0.000123, 0, 0}, {0.0123, 5e-10, 0, 0.000123, 0, 0});
    EXPECT_EQ(joint_cell(single, 0, 0, 0), "0.01");  // 0.0123 m in m
    EXPECT_EQ(joint_cell(single, 0, 0, 1), "0.00");     // below 1e-9
    EXPECT_EQ(joint_cell(single, 0, 0, 3), "0.000123");  // rotations with six decimals
    length_unit = 2;
    EXPECT_EQ(joint_table_headers(0)[1], "Ux (mm)");
    EXPECT_EQ(joint_cell(single, 0, 0, 0), "12.30");
    length_unit = 0;

    const fea::ResultSet envelope =
        one_joint_set(fea::ResultKind::MaxMin, {12.3, 0, 0, 0.5, 0, 0}, {-4.56, 5e-10, 0, -0.25, 0, 0});
    EXPECT_EQ(joint_cell(envelope, 0, 0, 0), "12.30 / -4.56");
    EXPECT_EQ(joint_cell(envelope, 0, 0, 1), "0.00 / 0.00");
    EXPECT_EQ(joint_cell(envelope, 0, 0, 3), "0.50 / -0.25");  // rotations of a pair by the number rule
    const fea::ResultSet spectral = one_joint_set(fea::ResultKind::Spectral, {12.3, 0, 0, 0, 0, 0}, {-12.3, 0, 0, 0, 0, 0});
    EXPECT_EQ(joint_cell(spectral, 0, 0, 0), "12.30 / -12.30");

    const fea::ResultSet big = one_joint_set(fea::ResultKind::Signed, {0, 0, 123456, 0, 0, 0}, {0, 0, 123456, 0, 0, 0});
    EXPECT_EQ(joint_cell(big, 1, 0, 2), "1.235e5");
    force_unit = 3;  // tf
    EXPECT_EQ(joint_table_headers(1)[1], "Fx (tf)");
    EXPECT_EQ(joint_cell(big, 1, 0, 2), format_number(123456 * 0.10197162129779283));
    force_unit = 0;
}

TEST(ResultTables, ReactionRowsAndElementRow) {
    Project p = fixture::two_storey();  // joints 0 and 1 fixed
    p.joints[2].spring[2] = 0.0;        // a zero spring is no support
    p.joints[3].spring[0] = 5000.0;
    p.joints[4].foundation = 0;         // a foundation alone is no support
    EXPECT_EQ(reaction_rows(p), (std::vector<std::size_t>{0, 1, 3}));

    fea::ResultSet s;
    s.max.member_forces.assign(p.frames.size(), {});
    s.max.member_forces[0] = {{-120, 3, -4, 0.5, 1, -20}, {-100, -5, 2, 0, -2, 30}};
    s.min = s.max;
    const auto row = element_row(p, s, 0);
    EXPECT_EQ(row[0], "1");
    EXPECT_EQ(row[1], p.sections[p.frames[0].section].name);
    EXPECT_EQ(row[2], "-100.0 / -120.0");  // N max / N min along the member, also for one case
    EXPECT_EQ(row[3], "5.00");
    EXPECT_EQ(row[4], "4.00");
    EXPECT_EQ(row[5], "0.50");
    EXPECT_EQ(row[7], "30.00");
    EXPECT_EQ(element_table_headers()[0], "Elemen");
}
