// The English screen form of the Indonesian texts of the checklist and the member design.
#include "app/screen_terms.hpp"

#include "app/review_panel.hpp"
#include "base/text.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace tavik;

TEST(ScreenTerms, EnglishReplacesWholePhrasesLongestFirstAndIndonesianStaysAsWritten) {
    struct Case {
        const char* id;
        const char* en;
    };
    // Several rows hold one phrase inside another: "ada" stands alone, within "tidak ada" and
    // within "dada", and each needs a different outcome. Numbers, symbols and names such as EX
    // must come through untouched.
    const Case cases[] = {
        {"Sistem penahan gaya seismik", "Seismic force-resisting system"},
        {"Simpangan antar tingkat EX", "Storey drift EX"},
        {"tidak ada", "none"},  // the longer phrase, not "tidak" + "present"
        {"ada", "present"},
        {"Rasio 0.896 — memenuhi", "Ratio 0.896 — OK"},
        {"Rasio 1.233 — TIDAK memenuhi", "Ratio 1.233 — FAILS"},
        {"Tumpuan I", "Support I"},
        {"Lapangan", "Midspan"},
        {"envelope kombinasi", "combination envelope"},
        {"faktor skala = 1.000", "scale factor = 1.000"},
        {"Ø10-100, 2 × 2 kaki", "Ø10-100, 2 × 2 legs"},
        {"pada z=4.0", "at z=4.0"},
        {"dada", "dada"},  // inside a word: no phrase
        {"Periode fundamental arah X", "Fundamental period, direction X"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The language is a switch that outlasts the call, so it is set before both readings
        // instead of relying on what the previous turn left.
        set_english(false);
        EXPECT_EQ(screen_text(c.id), c.id);
        set_english(true);
        EXPECT_EQ(screen_text(c.id), c.en);
    }
    // English is still on from the last turn of the loop, and the verdict words follow the same
    // switch. Indonesian is put back before the last check.
    EXPECT_STREQ(verdict_word(ComplianceVerdict::Fail), "FAIL");
    EXPECT_STREQ(verdict_word(ComplianceVerdict::ActionNeeded), "ACTION NEEDED");
    set_english(false);
    EXPECT_STREQ(verdict_word(ComplianceVerdict::Fail), "TIDAK LULUS");
}
