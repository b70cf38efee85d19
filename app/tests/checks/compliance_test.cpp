#include "checks/compliance.hpp"

#include <gtest/gtest.h>

using namespace tavik;

TEST(Compliance, SeismicSystemLimitsOfTable12) {
    struct Case {
        const char* system;
        char sdc;
        double hn;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {"SRPMM beton", 'C', 500.0, true, "KDS C: tanpa batas tinggi (TB)"},
        {"SRPMM Beton", 'D', 3.0, false, "tidak diizinkan (TI) untuk KDS D"},
        {"SRPMB beton", 'B', 3.0, true, "KDS B: tanpa batas tinggi (TB)"},
        {"SRPMB beton", 'C', 3.0, false, "tidak diizinkan (TI) untuk KDS C"},
        {"SRPMM baja", 'D', 10.0000005, true, "KDS D: hn ≤ 10 m"},
        {"SRPMM baja", 'D', 10.01, false, "KDS D: hn ≤ 10 m"},
        {"SRPMM baja", 'E', 5.0, false, "tidak diizinkan (TI) untuk KDS E"},
        {"Dinding geser beton khusus", 'F', 30.0, true, "KDS F: hn ≤ 30 m"},
        {"Dinding geser beton khusus", 'E', 50.0, false, "KDS E: hn ≤ 48 m"},
        {"SRBE baja", 'D', 48.0, true, "KDS D: hn ≤ 48 m"},
        {"Sistem ganda SRPMK + dinding geser", 'F', 200.0, true, "KDS F: tanpa batas tinggi (TB)"},
        // an ordinary steel moment frame matches no family
        {"SRPMB baja", 'D', 100.0, true, "periksa Tabel 12 secara manual untuk sistem ini"},
        {"SRPMB baja", 'A', 100.0, true, "periksa Tabel 12 secara manual untuk sistem ini"},
        // a letter past E takes the F slot
        {"SRBKK", 'X', 31.0, false, "KDS X: hn ≤ 30 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.sdc);
        const auto [ok, text] = seismic_system_limit(c.system, c.sdc, c.hn);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(text, c.text);
    }
}
