/*
 * Checks that enumerators turn into their spelled names and back, and that the steel profile
 * library keeps its size, order and names. The profile tests look rows up by fixed position, so a
 * row inserted or moved in the library shifts the rows expected after it.
 */
#include "types.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace tavik;

// ---------------------------------------------------------------- enumerations

TEST(Types, EnumTextIsTheVariantNameBothWays) {
    EXPECT_EQ(enum_text(LoadDir::GlobalZ), "GlobalZ");
    EXPECT_EQ(enum_text(CaseKind::Rain), "Rain");
    EXPECT_EQ(enum_text(RiskCategory::IV), "IV");
    EXPECT_EQ(enum_text(Distribution::OneWay), "OneWay");
    EXPECT_EQ(enum_from_text<ComboType>("Srss"), ComboType::Srss);
    EXPECT_EQ(enum_from_text<SiteClass>("SE"), SiteClass::SE);
    // Only the case differs from the enumerator Slab, so the match is exact and a miss comes back
    // as an empty optional.
    EXPECT_FALSE(enum_from_text<AreaKind>("slab").has_value());
    EXPECT_EQ(enum_names<CaseKind>().size(), 9u);
    EXPECT_EQ(enum_names<Units>().size(), 2u);
    EXPECT_EQ(paper_text(1), "A3");
    EXPECT_EQ(paper_text(2), "A2");
}

// ---------------------------------------------------------------- steel profiles

TEST(SteelProfiles, SixtyFiveRowsInFamilyOrder) {
    const auto rows = steel_profile_library();
    // The tests below index up to row 64, so a wrong size has to stop here.
    ASSERT_EQ(rows.size(), 65u);
    const std::pair<const char*, int> families[] = {{"WF", 16},      {"H-Beam", 13}, {"UNP", 6},
                                                    {"Siku (L)", 9}, {"Pipa", 12},   {"Box/Hollow", 9}};
    std::size_t k = 0;
    // k runs on across the families: WF fills rows 0 to 15, H-Beam 16 to 28, UNP 29 to 34, and so
    // on to 64.
    for (const auto& [family, n] : families)
        for (int r = 0; r < n; ++r, ++k) EXPECT_EQ(rows[k].family, family) << k;
    std::map<std::string, int> names;
    for (const auto& r : rows) ++names[r.name];
    EXPECT_EQ(names.size(), 65u);
    EXPECT_EQ(steel_profile_library().back().name, rows.back().name);
}

TEST(SteelProfiles, RowsCarryTheirShapeAndName) {
    const auto rows = steel_profile_library();
    EXPECT_EQ(rows[9].name, "WF 588×300×12×20");
    EXPECT_EQ(rows[12].name, "WF 400×300×10×16");
    EXPECT_EQ(rows[3].name, "WF 300×150×6.5×9");
    // std::get throws if the row holds another shape, so this checks the profile's kind as well as
    // its sizes.
    const auto& ip = std::get<shape::IShape>(rows[3].shape);
    EXPECT_EQ(ip.h, 300.0);
    EXPECT_EQ(ip.bf, 150.0);
    EXPECT_EQ(ip.tw, 6.5);
    EXPECT_EQ(ip.tf, 9.0);
    EXPECT_EQ(rows[29].name, "UNP 100×50×5×7.5");
    EXPECT_EQ(std::get<shape::Channel>(rows[29].shape).tf, 7.5);
    const auto& l150 = rows[43];
    EXPECT_EQ(l150.name, "L 150×150×15");
    EXPECT_EQ(std::get<shape::Angle>(l150.shape).h, 150.0);
    EXPECT_EQ(std::get<shape::Angle>(l150.shape).b, 150.0);
    EXPECT_EQ(rows[44].name, "Pipe 48.6×2.8");
    EXPECT_EQ(rows[48].name, "Pipe 101.6×4");
    EXPECT_EQ(rows[49].name, "Pipe 114.3×4.5");
    EXPECT_EQ(rows[50].name, "Pipe 114.3×6");
    EXPECT_EQ(rows[63].name, "Box 150×100×4.5");
    const auto& bx = std::get<shape::Box>(rows[63].shape);
    EXPECT_EQ(bx.h, 150.0);
    EXPECT_EQ(bx.b, 100.0);
    EXPECT_EQ(bx.t, 4.5);
    // Whole sizes are written bare, 4 and not 4.0.
    for (const auto& r : rows) EXPECT_EQ(r.name.find(".0"), std::string::npos) << r.name;
}
