/*
 * Pins the exact version string and the prefix of the window title.
 */
#include "base/app_version.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(Version, TitleNamesProgram) {
    EXPECT_EQ(std::string(tavik::k_version), "1.5.0");
    EXPECT_EQ(std::string(tavik::k_window_title).rfind("Tavik — ", 0), 0u);
}
