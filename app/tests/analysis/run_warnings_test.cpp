#include "analysis/run_warnings.hpp"

#include <gtest/gtest.h>

using namespace tavik;

// The core's notes come in English; the report's list holds their Indonesian.
TEST(RunWarnings, CoreNotesInIndonesian) {
    struct Case {
        const char* note;
        const char* id;
    };
    const Case cases[] = {
        {"P-Delta: 2 iteration(s), last max ΔN = 0.000", "P-Delta: 2 iterasi, ΔN maks terakhir = 0.000"},
        {"joint 1: diaphragm index 1 out of range, ignored", "Joint 1: indeks diafragma 1 di luar rentang, diabaikan"},
        {"joint 2: restrained in-plane, excluded from diaphragm 'D1 (z=3.00)'",
         "Joint 2: ditahan dalam bidang, dikeluarkan dari diafragma 'D1 (z=3.00)'"},
        {"Atap: denah balok ring tidak membentuk persegi panjang.",
         "Atap: denah balok ring tidak membentuk persegi panjang."},  // not the core's: as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        EXPECT_EQ(core_note_in_indonesian(c.note), c.id);
    }
}

// Each warning's English is the one noted with it, in the list's order, also for a warning made
// twice or copied; one made outside every scope, or with none noted, stays as it is.
TEST(RunWarnings, EnglishFollowsTheList) {
    const std::string outside = warning_text("di luar", "outside");
    EXPECT_EQ(outside, "di luar");
    AnalysisOutput o;
    {
        const WarningPairs pairs;
        o.warnings.push_back(warning_text("satu", "one"));
        {
            const WarningPairs inner;  // notes its own, not the outer scope's
            EXPECT_EQ(inner.english_of({warning_text("tiga", "three")}), std::vector<std::string>{"three"});
        }
        o.warnings.push_back(warning_text("dua", "two"));
        o.warnings.push_back(o.warnings.front());
        o.warnings.push_back("lain");
        o.warnings.push_back("tiga");
        o.warnings_en = pairs.english_of(o.warnings);
    }
    EXPECT_EQ(o.warnings_en, (std::vector<std::string>{"one", "two", "one", "lain", "tiga"}));
    EXPECT_EQ(warnings_in(o, Lang::Id), o.warnings);
    EXPECT_EQ(warnings_in(o, Lang::En), o.warnings_en);
    o.warnings_en.pop_back();  // not one each: the Indonesian
    EXPECT_EQ(warnings_in(o, Lang::En), o.warnings);
}
