// The preference ranges and the ductility labels; the drawn sections are checked in the GUI tests.
#include "app/prefs_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace tavik;

// The input is changed in place and the return value says whether it changed: 800 becomes 700 and
// gives true, 420 stays and gives false. NAN has no nearest bound and expects 25.
TEST(PrefsUi, RangesClampTypedAndStoredValues) {
    struct Case {
        const char* name;
        DragRange range;
        double in, out;
    };
    const Case cases[] = {{"fy typed 800", k_fy_range, 800, 700},   {"fy typed 100", k_fy_range, 100, 240},
                          {"fy inside", k_fy_range, 420, 420},      {"slab cover 5", k_cover_slab_range, 5, 10},
                          {"not a number", k_qa_range, NAN, 25},    {"autosave 0", k_autosave_range, 0, 0},
                          {"autosave 90", k_autosave_range, 90, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double v = c.in;
        // NAN equals nothing, itself included, so that row expects true.
        EXPECT_EQ(clamp_to_range(v, c.range), !(c.in == c.out));
        EXPECT_EQ(v, c.out);
    }
}

// Index 7 lies past the last label and must read like 2 rather than run off the list.
TEST(PrefsUi, DuctilityAboveTwoShowsSpecial) {
    EXPECT_EQ(std::string(ductility_label(0)), "SRPMB (biasa)");
    EXPECT_EQ(std::string(ductility_label(2)), "SRPMK (khusus)");
    EXPECT_EQ(std::string(ductility_label(7)), "SRPMK (khusus)");
}
