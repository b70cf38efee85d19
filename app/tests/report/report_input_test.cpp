// The report parts table: one row per switch of ReportOptions, reached through report_part.
#include "report/report_input.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

ReportOptions all_off() {
    ReportOptions o;
    // Assigning through report_part changes o itself, because it returns a reference to the switch
    // of row k.
    for (std::size_t k = 0; k < k_n_report_parts; ++k) report_part(o, k) = false;
    return o;
}

TEST(ReportInput, EachPartRowNamesItsOwnSwitch) {
    for (std::size_t k = 0; k < k_n_report_parts; ++k)
        for (std::size_t j = k + 1; j < k_n_report_parts; ++j)
            EXPECT_FALSE(k_report_parts[k].part == k_report_parts[j].part);
    for (std::size_t k = 0; k < k_n_report_parts; ++k) {
        SCOPED_TRACE(k);
        ReportOptions o = all_off();
        report_part(o, k) = true;
        // With only row k on, each read must give true for j == k and false otherwise, which ties
        // reading and writing to the same switch.
        for (std::size_t j = 0; j < k_n_report_parts; ++j) EXPECT_EQ(report_part(o, j), j == k);
    }
}

TEST(ReportInput, PartsInReportOrderAllOnAtStart) {
    const ReportOptions o;
    for (std::size_t k = 0; k < k_n_report_parts; ++k) EXPECT_TRUE(report_part(o, k));
    // These indices pin the table's order: a row inserted before one of them shifts it and needs
    // the numbers here changed.
    EXPECT_TRUE(k_report_parts[0].part == &ReportOptions::introduction);
    EXPECT_TRUE(k_report_parts[5].part == &ReportOptions::analysis_results);
    EXPECT_TRUE(k_report_parts[11].part == &ReportOptions::figures);
    EXPECT_TRUE(k_report_parts[15].part == &ReportOptions::appendix_verification);
}

TEST(ReportInput, PrintUnitsFollowTheProject) {
    EXPECT_EQ(print_units(Units::SI), DisplayUnits::SI);
    EXPECT_EQ(print_units(Units::MKS), DisplayUnits::MKS);
    Project p;
    p.units = Units::MKS;
    // The input refers to p and does not copy it, as the address check below shows, so p has to
    // outlive in.
    const ReportInput in{p, nullptr, nullptr, {}, print_units(p.units)};
    EXPECT_EQ(&in.project, &p);
    EXPECT_EQ(to_mks_force(9.80665, in.units), 1.0);
}

}  // namespace
}  // namespace tavik
