// The font layer: the wavy dash drawn in code and its place in the atlas.
#include "gui/gui_fonts.hpp"

#include "app/menus.hpp"
#include "app/ribbons.hpp"
#include "gui/glyph_map.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include "test_data_dir.hpp"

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

namespace {

// Every character of the string and character literals of a C++ source (comments skipped).
std::set<char32_t> literal_characters(const std::string& src) {
    std::set<char32_t> out;
    std::string lit;
    for (std::size_t i = 0; i < src.size(); ++i) {
        const char c = src[i];
        if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') {
            i = src.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') {
            i = src.find("*/", i + 2);
            if (i == std::string::npos) break;
            ++i;
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))))) {
            lit.clear();
            for (++i; i < src.size() && src[i] != c && src[i] != '\n'; ++i) {
                if (src[i] == '\\')
                    ++i;
                else
                    lit += src[i];
            }
            for (const char32_t cp : code_points(lit)) out.insert(cp);
        }
    }
    return out;
}

std::string hex(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

struct FontContext {
    FontStatus st;
    FontContext() {
        ImGui::CreateContext();
        st = load_fonts();
    }
    ~FontContext() { ImGui::DestroyContext(); }
};

}  // namespace

// The screen texts' characters beyond Latin-1 are the screen symbols, so that each size bakes
// them: a symbol added to a text and not to the list would draw as a box in the panels.
TEST(GuiFonts, ScreenSymbolsHoldEveryCharacterOfTheScreenTexts) {
    const std::filesystem::path src = std::filesystem::path(TAVIK_TEST_DATA).parent_path().parent_path() / "src";
    const std::vector<char32_t> listed = code_points(k_screen_symbols);
    std::set<char32_t> used;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
        const auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".hpp") continue;
        // the writers of files (the report, drawings, exports) and the font tables are not screen texts
        const std::string folder = entry.path().parent_path().filename().string();
        if (folder == "report" || folder == "drawing" || folder == "interop" ||
            entry.path().filename() == "gui_fonts.hpp" || entry.path().filename() == "glyph_map.cpp")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        for (const char32_t cp : literal_characters(ss.str())) used.insert(cp);
    }
    ASSERT_GT(used.size(), 50u);
    for (const char32_t cp : used) {
        if (cp < 0x100 || (cp >= 0x370 && cp < 0x400)) continue;  // Latin-1 and Greek: whole blocks
        EXPECT_NE(std::find(listed.begin(), listed.end(), cp), listed.end()) << hex(cp) << " is not a screen symbol";
    }
}

// Every font of the atlas draws every screen symbol and every icon of the ribbons, drop-downs
// and menus: from DejaVu, Symbola, an icon bitmap or the drawn wavy dash.
TEST(GuiFonts, EveryFontDrawsTheScreenSymbolsAndTheRibbonIcons) {
    FontContext fc;
    if (!fc.st.text_font || !fc.st.symbol_font) GTEST_SKIP() << "DejaVu Sans or Symbola not installed";
    EXPECT_TRUE(fc.st.mono_font);
    EXPECT_NE(mono_font(), nullptr);
    for (const char32_t cp : code_points(k_screen_symbols)) EXPECT_TRUE(every_font_has_glyph(cp)) << hex(cp);
    std::vector<std::string> icons;
    const auto add = [&](const Command& c, const auto& self) -> void {
        icons.push_back(c.icon);
        for (const Command& item : c.items) self(item, self);
    };
    for (const WorkflowTab tab : k_workflow_tabs)
        for (const RibbonGroup& g : ribbon_groups(tab))
            for (const Command& c : g.commands) add(c, add);
    for (const Command& c : display_chips()) add(c, add);
    for (const Command& c : view_context_items()) add(c, add);
    for (const auto entries : {file_menu_entries(), edit_menu_entries(), view_menu_entries(), help_menu_entries()})
        for (const MenuEntry& e : entries) icons.push_back(e.icon);
    ASSERT_GT(icons.size(), 100u);
    for (const std::string& icon : icons)
        for (const char32_t cp : code_points(icon)) {
            if (cp == 0xFE0F) continue;  // dropped before drawing
            EXPECT_TRUE(every_font_has_glyph(cp)) << icon << " " << hex(cp);
        }
    for (const char32_t cp : {U'⟋', U'⧉', U'⤓', U'🗑', U'⟳'}) EXPECT_TRUE(every_font_has_glyph(cp)) << hex(cp);
}
