// The font layer: the wavy dash drawn in code and its place in the atlas.
#include "gui/gui_fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cmath>

using namespace tavik;

TEST(GuiFonts, WavyDashIsOneUnbrokenWaveAcrossTheEm) {
    for (const int em : {13, 15, 24}) {
        SCOPED_TRACE(em);
        const DrawnGlyph g = draw_wavy_dash(em);
        ASSERT_EQ(g.alpha.size(), static_cast<size_t>(g.width) * g.height);
        EXPECT_EQ(g.width, em - 2);
        EXPECT_LE(2 * g.height, g.width);  // a dash, not a letter
        const auto at = [&](int r, int c) { return g.alpha[static_cast<size_t>(r) * g.width + c]; };
        // Every column holds ink: the stroke never breaks.
        std::vector<double> centre(g.width);
        for (int c = 0; c < g.width; ++c) {
            double ink = 0.0, moment = 0.0;
            for (int r = 0; r < g.height; ++r) {
                ink += at(r, c);
                moment += at(r, c) * (r + 0.5);
            }
            ASSERT_GT(ink, 200.0) << "column " << c;
            centre[c] = moment / ink;
        }
        // One and a half periods (sin 3π·x/w): the stroke's centre crosses the middle line twice
        // inside the glyph, and it swings over a good part of the height.
        const double mid = 0.5 * g.height;
        int crossings = 0;
        double lo = mid, hi = mid;
        for (int c = 1; c < g.width; ++c) {
            if ((centre[c - 1] - mid) * (centre[c] - mid) < 0) ++crossings;
            lo = std::min(lo, centre[c]);
            hi = std::max(hi, centre[c]);
        }
        EXPECT_GE(crossings, 2);
        EXPECT_LE(crossings, 3);
        EXPECT_GT(hi - lo, 0.3 * g.height);
    }
}

TEST(GuiFonts, AtlasHoldsTheWavyDash) {
    ImGui::CreateContext();
    const FontStatus st = load_fonts();
    EXPECT_TRUE(font_has_glyph(k_wavy_dash));  // from a font, or drawn when none has it
    if (st.text_font) {
        const ImFontGlyph* g = ImGui::GetIO().Fonts->Fonts[0]->FindGlyphNoFallback(0x3030);
        ASSERT_NE(g, nullptr);
        EXPECT_GT(g->AdvanceX, 10.0f);
        EXPECT_GT(g->Y1, g->Y0);
    }
    ImGui::DestroyContext();
}
