/*
 * Runs tables of values at rounding edges through the number-to-text helpers and compares the
 * exact text, which also labels a failing row.
 */
#include "base/format.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>

using namespace tavik;

TEST(Format, ExponentFormWithOneDecimal) {
    // 9.96e-10 rounds to a mantissa of 10.0, which has to carry into the exponent: 1.0e-9, not
    // 10.0e-10.
    const std::pair<double, const char*> cases[] = {
        {3.2e-9, "3.2e-9"},   {0.0, "0.0e0"},       {1.5e2, "1.5e2"},
        {9.96e-10, "1.0e-9"}, {1.0e-12, "1.0e-12"}, {2.0, "2.0e0"},
    };
    for (const auto& [v, want] : cases) {
        SCOPED_TRACE(want);
        EXPECT_EQ(exponent_text(v, 1), want);
    }
}

TEST(Format, WholeNumbersRoundTiesAwayFromZero) {
    const std::pair<double, const char*> cases[] = {
        {2.5, "3"}, {-2.5, "-3"}, {3000.4, "3000"}, {-0.4, "0"}, {0.5, "1"}, {12.4, "12"},
    };
    for (const auto& [v, want] : cases) {
        SCOPED_TRACE(want);
        EXPECT_EQ(whole_number(v), want);
    }
    std::string out = "x=";
    // append_fixed adds to the text already there; -1e-9 rounds to zero at six decimals and must
    // lose its sign.
    append_fixed(out, -1e-9, 6);
    EXPECT_EQ(out, "x=0.000000");
}

TEST(Format, FixedHasNoNegativeZeroAndNamesNonFinite) {
    const std::pair<double, const char*> cases[] = {
        {3.14159, "3.14"},
        {-0.001, "0.00"},
        {-2.5, "-2.50"},
        {1e20, "100000000000000000000.00"},
        {std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
    };
    for (const auto& [v, want] : cases) {
        SCOPED_TRACE(want);
        EXPECT_EQ(fixed(v, 2), want);
    }
}
