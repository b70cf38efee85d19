/*
 * Builds the ImGui font atlas from font files and serves the drawing code with fonts, glyph checks
 * and mapped texts. load_fonts runs first, with an ImGui context in place: it reads the files,
 * registers each face with its symbols and reserved icon rectangles, builds the atlas and only
 * then copies the icon pixels in. The font bytes, glyph ranges and font pointers stay in
 * file-level variables, because the atlas refers to them without owning them or because later
 * lookups need them. sized_font, italic_font and mono_font answer from that record and return null
 * when it does not belong to the current atlas. A missing face is logged and replaced by a plainer
 * one, down to ImGui's built-in font.
 */
#include "gui/gui_fonts.hpp"

#include "gui/glyph_map.hpp"
#include "platform/platform.hpp"

#include <imgui.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tavik {
namespace {

// The Unicode blocks of the screen texts (pairs, zero-terminated): Latin-1 and Latin Extended,
// spacing modifiers and combining marks, Greek, Cyrillic, phonetic extensions, Latin Extended
// Additional, General Punctuation, superscripts and subscripts, letterlike symbols, number
// forms, arrows, mathematical operators, technical symbols, enclosed alphanumerics, box
// drawing, blocks, geometric shapes, miscellaneous symbols, dingbats, supplemental arrows and
// mathematical symbols, Latin Extended-C, CJK punctuation (〰), and the replacement character.
const ImWchar k_text_ranges[] = {
    0x0020, 0x024F, 0x0250, 0x036F, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x1D00, 0x1DBF, 0x1E00, 0x1EFF,
    0x2000, 0x206F, 0x2070, 0x209F, 0x20A0, 0x20CF, 0x2100, 0x214F, 0x2150, 0x218F, 0x2190, 0x21FF,
    0x2200, 0x22FF, 0x2300, 0x23FF, 0x2460, 0x24FF, 0x2500, 0x257F, 0x2580, 0x259F, 0x25A0, 0x25FF,
    0x2600, 0x26FF, 0x2700, 0x27BF, 0x27C0, 0x27EF, 0x27F0, 0x27FF, 0x2900, 0x297F, 0x2980, 0x29FF,
    0x2B00, 0x2BFF, 0x2C60, 0x2C7F, 0x3000, 0x303F, 0xFFFD, 0xFFFD, 0,
};

// One icon as 8-bit coverage with its placing in pixels: `left` runs from the pen position and
// `top` upwards from the baseline to the first row, as FreeType gives them. `rect` stays -1 until
// add_font has reserved a place in the atlas.
struct IconBitmap {
    ImWchar drawn_as = 0;
    int width = 0, height = 0, left = 0, top = 0;
    float advance = 0;
    std::vector<unsigned char> alpha;  // width × height
    int rect = -1;                     // custom rectangle in the atlas
};

// The smaller set of the panel sizes: Latin, Greek, punctuation, arrows, mathematical
// operators, box drawing, geometric shapes, miscellaneous symbols and dingbats; the other
// symbols of the screen texts are added from k_screen_symbols.
const ImWchar k_sized_ranges[] = {
    0x0020, 0x024F, 0x0370, 0x03FF, 0x2000, 0x206F, 0x2070, 0x209F, 0x2100, 0x214F, 0x2190, 0x21FF,
    0x2200, 0x22FF, 0x2300, 0x23FF, 0x2500, 0x25FF, 0x2600, 0x27BF, 0xFFFD, 0xFFFD, 0,
};

// `blocks` with every screen symbol of the Basic Multilingual Plane, kept for the atlas.
const ImWchar* with_screen_symbols(const ImWchar* blocks, ImVector<ImWchar>& kept) {
    // The builder joins the blocks and the single characters into one list without duplicates. The
    // returned pointer leads into `kept`, which must stay unchanged until the atlas is built.
    ImFontGlyphRangesBuilder b;
    b.AddRanges(blocks);
    // Characters above U+FFFF do not fit the 16-bit ranges and are left out here; those that have
    // an atlas code point come in as icon bitmaps.
    for (const char32_t cp : code_points(k_screen_symbols))
        if (cp <= 0xFFFF) b.AddChar(static_cast<ImWchar>(cp));
    // BuildRanges appends and closes with a zero. Without the clear, a second load_fonts would
    // leave the old list in front, and its zero would end the reading there.
    kept.clear();
    b.BuildRanges(&kept);
    return kept.Data;
}
// At file level because the atlas keeps only the pointers to the ranges and reads them when it is
// built.
ImVector<ImWchar> g_text_ranges, g_sized_ranges;

// Font files stay alive for the atlas (it does not own them).
std::vector<std::vector<unsigned char>> g_font_data;

// The baked panel fonts of the atlas they were built in: [size][0 regular, 1 bold].
struct SizedFonts {
    // Stays null until an atlas with the text font has been built; the lookups compare it with the
    // current atlas before they use a pointer below.
    const ImFontAtlas* atlas = nullptr;
    std::array<std::array<ImFont*, 2>, k_font_sizes.size()> fonts{};
    std::array<std::array<ImFont*, 2>, k_italic_sizes.size()> italic{};  // [size][0 oblique, 1 bold oblique]
    ImFont* mono = nullptr;
};
// Reset whenever load_fonts clears the atlas, since clearing destroys the fonts these pointers
// lead to.
SizedFonts g_sized;

// Whether a font file that FreeType parses maps `cp` to a glyph.
bool font_file_has(FT_Library ft, const std::vector<unsigned char>& data, char32_t cp) {
    // Opens the face only for this question and closes it again. Empty data answers false before
    // FreeType is called, so a file that failed to load needs no special case.
    FT_Face face = nullptr;
    if (data.empty() || FT_New_Memory_Face(ft, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0)
        return false;
    // Index 0 is FreeType's answer for a character the face does not map.
    const bool has = FT_Get_Char_Index(face, cp) != 0;
    FT_Done_Face(face);
    return has;
}

// The drawn wavy dash as an icon of the atlas, centred a little above the baseline like a dash.
IconBitmap wavy_dash_icon(float size_px) {
    // The lower bound keeps the drawing usable at very small sizes; the bitmap itself comes from
    // draw_wavy_dash.
    const int em = std::max(6, static_cast<int>(std::lround(size_px)));
    const DrawnGlyph g = draw_wavy_dash(em);
    IconBitmap ib;
    ib.drawn_as = static_cast<ImWchar>(k_wavy_dash);
    ib.width = g.width;
    ib.height = g.height;
    ib.left = (em - g.width) / 2;
    // Distance from the baseline up to the top row: the centre at 0.32 em plus half the height.
    // With em 13 and a height of 5 this is 4.16 + 2.5, rounded to 7, so the dash reaches from 7
    // down to 2 pixels above the baseline.
    ib.top = static_cast<int>(std::lround(0.32f * static_cast<float>(em) + 0.5f * static_cast<float>(g.height)));
    ib.advance = static_cast<float>(em);
    ib.alpha = g.alpha;
    return ib;
}

// Reads a font file and checks that FreeType can parse it.
bool load_font_file(FT_Library ft, const char* path, std::vector<unsigned char>& data) {
    // An unreadable or empty file fails here. If only the parsing fails, `data` is already filled,
    // so callers must go by the result and not by the buffer.
    auto bytes = read_file(path);
    if (!bytes || bytes->empty()) return false;
    data.assign(bytes->begin(), bytes->end());
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft, data.data(), static_cast<FT_Long>(data.size()), 0, &face) != 0) return false;
    FT_Done_Face(face);
    return true;
}

// Renders the icons at one size from the symbol face. Icons that the face lacks or cannot render
// are passed over, so the result may be shorter than icon_glyphs(); an unreadable face gives an
// empty list.
std::vector<IconBitmap> rasterise_icons(FT_Library ft, const std::vector<unsigned char>& symbola, int em_px) {
    std::vector<IconBitmap> out;
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(ft, symbola.data(), static_cast<FT_Long>(symbola.size()), 0, &face) != 0) return out;
    // A width of 0 tells FreeType to use the same value as for the height.
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em_px));
    for (const auto& g : icon_glyphs()) {
        if (FT_Get_Char_Index(face, g.code_point) == 0) continue;
        if (FT_Load_Char(face, g.code_point, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) continue;
        // The slot belongs to the face and is overwritten by the next FT_Load_Char, which is why
        // the pixels are copied out within the loop.
        const FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // The copy below takes one byte per pixel, so other pixel modes are skipped, and so are
        // glyphs without pixels.
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) continue;
        IconBitmap ib;
        ib.drawn_as = static_cast<ImWchar>(g.drawn_as);
        ib.width = static_cast<int>(bm.width);
        ib.height = static_cast<int>(bm.rows);
        ib.left = slot->bitmap_left;
        ib.top = slot->bitmap_top;
        // FreeType gives the advance in 64ths of a pixel: 832 becomes 13.
        ib.advance = std::round(static_cast<float>(slot->advance.x) / 64.0f);
        ib.alpha.resize(static_cast<size_t>(ib.width) * ib.height);
        // Source rows lie `pitch` bytes apart, which can be more than the width; the copy packs
        // them without gaps.
        for (int r = 0; r < ib.height; ++r)
            for (int c = 0; c < ib.width; ++c)
                ib.alpha[static_cast<size_t>(r) * ib.width + c] = bm.buffer[r * bm.pitch + c];
        out.push_back(std::move(ib));
    }
    FT_Done_Face(face);
    return out;
}

// Copies the icon bitmaps into the built atlas and sets their glyphs on the text baseline.
void place_icons(ImFontAtlas& atlas, ImFont* font, const std::vector<IconBitmap>& icons) {
    // Has to run once after each successful build: the rectangles have no position before it, and
    // a second run would shift the glyphs by the ascent again.
    unsigned char* pixels = nullptr;
    int tex_w = 0, tex_h = 0;
    // Returns the atlas's own pixel buffer, so the writes below go into the image that is later
    // uploaded as the texture.
    atlas.GetTexDataAsRGBA32(&pixels, &tex_w, &tex_h);
    for (const auto& ib : icons) {
        const ImFontAtlasCustomRect* r = atlas.GetCustomRectByIndex(ib.rect);
        if (!r || !r->IsPacked()) continue;
        for (int y = 0; y < ib.height; ++y)
            for (int x = 0; x < ib.width; ++x) {
                // Four bytes per pixel, row by row: in a texture 512 wide, the pixel at column 10
                // of row 2 starts at (2 × 512 + 10) × 4 = 4136.
                unsigned char* p = pixels + (static_cast<size_t>(r->Y + y) * tex_w + (r->X + x)) * 4;
                // White with the coverage in the alpha channel lets the icon take the text colour,
                // as ordinary glyphs do.
                p[0] = p[1] = p[2] = 255;
                p[3] = ib.alpha[static_cast<size_t>(y) * ib.width + x];
            }
        // The rectangle's offset was relative to the baseline; glyphs are relative to the line top.
        if (auto* g = const_cast<ImFontGlyph*>(font->FindGlyphNoFallback(ib.drawn_as))) {
            // An icon with top 7 and height 5 was registered from -7 to -2; with an ascent of 12
            // it ends up from 5 to 10 below the line top.
            g->Y0 += font->Ascent;
            g->Y1 += font->Ascent;
        }
    }
}

}  // namespace

// Draws the dash as a thick sine curve with soft edges and returns its coverage, one byte per
// pixel. The cost is pixels times curve points, which is bearable because it runs once per font
// while the atlas is loaded.
DrawnGlyph draw_wavy_dash(int em_px) {
    DrawnGlyph g;
    g.width = std::max(4, em_px - 2);
    g.height = std::max(3, static_cast<int>(std::lround(0.36 * em_px)));
    g.alpha.assign(static_cast<size_t>(g.width) * g.height, 0);
    const double stroke = std::max(1.3, em_px / 10.0);  // px
    // Leaves room for the stroke and a quarter pixel at each edge. For em 20 the height is 7 and
    // the stroke 2, so the amplitude is 2.25 and the inked band runs from 0.25 to 6.75.
    const double amp = std::max(0.5, 0.5 * (g.height - stroke) - 0.25);
    const double mid = 0.5 * g.height;
    const double k = 3.0 * 3.14159265358979323846 / g.width;  // one and a half periods: ∿∿
    // The curve as a fine polyline; each pixel's coverage from its centre's distance to it.
    std::vector<std::pair<double, double>> pts;
    // The step of 0.125 is exact in binary, so the last point falls on the right edge.
    // Neighbouring points always differ in x, which keeps the divisor of the projection below
    // above zero. Rows count downwards, so the minus sign makes the first wave rise.
    for (double x = 0.0; x <= g.width; x += 0.125) pts.emplace_back(x, mid - amp * std::sin(k * x));
    for (int r = 0; r < g.height; ++r)
        for (int c = 0; c < g.width; ++c) {
            const double px = c + 0.5, py = r + 0.5;
            double d2 = 1e9;
            for (size_t i = 1; i < pts.size(); ++i) {
                const auto [ax, ay] = pts[i - 1];
                const auto [bx, by] = pts[i];
                const double ex = bx - ax, ey = by - ay;
                // Position of the nearest point along the segment, held to 0 and 1 so that pixels
                // beyond an end measure to the end point.
                const double t = std::clamp(((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey), 0.0, 1.0);
                const double dx = px - (ax + t * ex), dy = py - (ay + t * ey);
                d2 = std::min(d2, dx * dx + dy * dy);
            }
            // Full cover inside the stroke and a fall to zero over one pixel at its edge: with a
            // stroke of 2, a distance of 0.5 gives 1, 1.25 gives 0.25 and 1.5 or more gives 0.
            const double cover = std::clamp(0.5 * stroke + 0.5 - std::sqrt(d2), 0.0, 1.0);
            g.alpha[static_cast<size_t>(r) * g.width + c] = static_cast<unsigned char>(std::lround(255.0 * cover));
        }
    return g;
}

// Can be called again, for instance with another size, as it first drops what the previous call
// left. Font pointers handed out earlier are no longer valid after that.
FontStatus load_fonts(float size_px) {
    FontStatus st;
    ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
    // The atlas goes first because its fonts still point into g_font_data, which is freed on the
    // next line.
    atlas.Clear();
    g_font_data.clear();
    g_sized = SizedFonts{};

    FT_Library ft = nullptr;
    // With a null library each load below is skipped by its `ft &&` or st.text_font test, and the
    // function ends at the built-in font.
    if (FT_Init_FreeType(&ft) != 0) ft = nullptr;
    std::vector<unsigned char> text_data, symbol_data, bold_data, italic_data, bold_italic_data, mono_data;
    st.text_font = ft && load_font_file(ft, k_text_font_path, text_data);
    st.symbol_font = ft && load_font_file(ft, k_symbol_font_path, symbol_data);
    // Bold, monospaced and italic faces are tried only beside a working text font; without it the
    // built-in font is used and they would have no part.
    st.bold_font = st.text_font && load_font_file(ft, k_bold_font_path, bold_data);
    st.mono_font = st.text_font && load_font_file(ft, k_mono_font_path, mono_data);
    if (st.text_font && !st.mono_font)
        log_line(std::string("font missing or unreadable: ") + k_mono_font_path + "; value columns drawn proportional");
    // Both oblique faces must load, or neither is used, so italic text cannot have one weight and
    // lack the other.
    const bool italic_faces = st.text_font && load_font_file(ft, k_italic_font_path, italic_data) &&
                              load_font_file(ft, k_bold_italic_font_path, bold_italic_data);
    if (st.text_font && !italic_faces)
        log_line(std::string("font missing or unreadable: ") + k_italic_font_path + " or " + k_bold_italic_font_path +
                 "; italic text drawn upright");
    // No installed font has the wavy dash of the seismic and modal window titles.
    const bool draw_wave = !(st.text_font && font_file_has(ft, text_data, k_wavy_dash)) &&
                           !(st.symbol_font && font_file_has(ft, symbol_data, k_wavy_dash));
    if (!st.text_font)
        log_line(std::string("font missing or unreadable: ") + k_text_font_path + "; using the built-in font");
    if (!st.symbol_font)
        log_line(std::string("font missing or unreadable: ") + k_symbol_font_path + "; symbols and icons not drawn");
    if (st.text_font && !st.bold_font)
        log_line(std::string("font missing or unreadable: ") + k_bold_font_path + "; bold text drawn regular");

    // Six is the most that the pushes below can add: text, bold, two italics, symbols and
    // monospaced. The pointers lead to the inner vectors themselves, which would move if the outer
    // one grew, so a further face needs a larger number.
    g_font_data.reserve(6);  // the pointers below stay valid
    const std::vector<unsigned char>* text = nullptr;
    const std::vector<unsigned char>* bold = nullptr;
    const std::vector<unsigned char>* symbols = nullptr;
    if (st.text_font) {
        g_font_data.push_back(std::move(text_data));
        text = &g_font_data.back();
    }
    if (st.bold_font) {
        g_font_data.push_back(std::move(bold_data));
        bold = &g_font_data.back();
    }
    const std::vector<unsigned char>* italic = nullptr;
    const std::vector<unsigned char>* bold_italic = nullptr;
    if (italic_faces) {
        g_font_data.push_back(std::move(italic_data));
        italic = &g_font_data.back();
        g_font_data.push_back(std::move(bold_italic_data));
        bold_italic = &g_font_data.back();
    }
    if (st.symbol_font) {
        g_font_data.push_back(std::move(symbol_data));
        symbols = &g_font_data.back();
    }
    const std::vector<unsigned char>* mono = nullptr;
    if (st.mono_font) {
        g_font_data.push_back(std::move(mono_data));
        mono = &g_font_data.back();
    }
    // Both range lists must be complete before the first add_font and stay untouched until Build.
    const ImWchar* text_ranges = with_screen_symbols(k_text_ranges, g_text_ranges);
    const ImWchar* sized_ranges = with_screen_symbols(k_sized_ranges, g_sized_ranges);
    // One font of the atlas: the face, Symbola merged for the symbols it lacks, the icons.
    struct Placed {
        // Remembers which font the icons were reserved for, since their pixels can only be copied
        // after Build.
        ImFont* font;
        std::vector<IconBitmap> icons;
    };
    std::vector<Placed> placed;
    // Registers one face at one size, then its symbols and its icons, and queues the icons for
    // place_icons. Null means that the atlas took no font, and then nothing is queued.
    auto add_font = [&](const std::vector<unsigned char>& face, float px, const ImWchar* ranges, int oversample) {
        ImFontConfig cfg;
        // The bytes belong to g_font_data; with the default setting the atlas would free them too.
        cfg.FontDataOwnedByAtlas = false;
        cfg.OversampleH = oversample;
        ImFont* font = atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(face.data()),
                                                  static_cast<int>(face.size()), px, &cfg, ranges);
        if (!font) return font;
        std::vector<IconBitmap> icons;
        if (symbols) {
            // Merging goes into the font added last, so this call has to follow directly after the
            // face it completes.
            ImFontConfig merge;
            merge.FontDataOwnedByAtlas = false;
            merge.MergeMode = true;  // only fills what the text font lacks
            merge.OversampleH = 1;
            atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(symbols->data()), static_cast<int>(symbols->size()),
                                       px, &merge, ranges);
            // Icons are drawn slightly smaller than the text: at 13 pixels, 12.35 is rounded to
            // 12.
            icons = rasterise_icons(ft, *symbols, static_cast<int>(std::lround(px * 0.95f)));
        }
        if (draw_wave) icons.push_back(wavy_dash_icon(px));
        // Rectangles must be reserved before Build, which packs them. The offset takes -top
        // because ImGui counts downwards while FreeType counts upwards from the baseline.
        for (auto& ib : icons)
            ib.rect = atlas.AddCustomRectFontGlyph(font, ib.drawn_as, ib.width, ib.height, ib.advance + 1.0f,
                                                   ImVec2(static_cast<float>(ib.left), static_cast<float>(-ib.top)));
        placed.push_back({font, std::move(icons)});
        return font;
    };

    // The text font is added before the others on purpose: ImGui uses the first font as its
    // default, font_has_glyph looks at entry 0, and the icon count is taken from the first entry
    // of `placed`.
    ImFont* font = text ? add_font(*text, size_px, text_ranges, 2) : nullptr;
    // Must stay ahead of the sized fonts, because a later merge would go into one of those
    // instead.
    if (font && mono) {  // the last fallback of the text font
        ImFontConfig merge;
        merge.FontDataOwnedByAtlas = false;
        merge.MergeMode = true;
        merge.OversampleH = 1;
        atlas.AddFontFromMemoryTTF(const_cast<unsigned char*>(mono->data()), static_cast<int>(mono->size()), size_px,
                                   &merge, text_ranges);
    }
    // Reached when no text face was loaded or when the atlas refused it; the status is corrected
    // for the second case.
    if (!font) {
        st.text_font = false;
        atlas.AddFontDefault();
    } else {
        for (std::size_t k = 0; k < k_font_sizes.size(); ++k) {
            g_sized.fonts[k][0] = add_font(*text, k_font_sizes[k], sized_ranges, 1);
            // Without a bold face both entries hold the same font, so a request for bold still
            // gets a font.
            g_sized.fonts[k][1] = bold ? add_font(*bold, k_font_sizes[k], sized_ranges, 1) : g_sized.fonts[k][0];
        }
        if (mono) g_sized.mono = add_font(*mono, size_px, sized_ranges, 1);
        if (italic && bold_italic)
            for (std::size_t k = 0; k < k_italic_sizes.size(); ++k) {
                g_sized.italic[k][0] = add_font(*italic, k_italic_sizes[k], sized_ranges, 1);
                g_sized.italic[k][1] = add_font(*bold_italic, k_italic_sizes[k], sized_ranges, 1);
            }
    }
    // A failed build discards everything, the status included, and starts over with the built-in
    // font, so no lookup can return a font of the failed atlas.
    if (!atlas.Build()) {
        log_line("font atlas could not be built; using the built-in font");
        atlas.Clear();
        g_font_data.clear();
        g_sized = SizedFonts{};
        st = FontStatus{};
        atlas.AddFontDefault();
        atlas.Build();
    } else {
        // Only now do the rectangles have their places in the texture.
        for (const Placed& p : placed) place_icons(atlas, p.font, p.icons);
        // Counts the icons of the first font alone, including the drawn wavy dash if there is one,
        // and not the sum over the sizes.
        st.n_icons = placed.empty() ? 0 : static_cast<int>(placed.front().icons.size());
        if (font) {
            // Set last and only after a successful build with the text font; this is what opens
            // the lookups below.
            g_sized.atlas = &atlas;
            st.n_sizes = static_cast<int>(k_font_sizes.size());
        }
    }
    // Comes after the last add_font, which still needs the library to render icons.
    if (ft) FT_Done_FreeType(ft);
    return st;
}

// Returns null when no such font was baked, so callers need a fallback of their own.
ImFont* sized_font(float points, bool bold) {
    // The context is tested before GetIO, which may not be called without one.
    if (!g_sized.atlas || ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().Fonts != g_sized.atlas)
        return nullptr;
    for (std::size_t k = 0; k < k_font_sizes.size(); ++k) {
        // An exact comparison: the caller has to pass one of the values in k_font_sizes, as a size
        // in between is not matched to its neighbour.
        if (k_font_sizes[k] != points) continue;
        ImFont* f = g_sized.fonts[k][bold ? 1 : 0];
        // The search in the atlas guards against a pointer to a font that has been removed since
        // it was recorded.
        return f && ImGui::GetIO().Fonts->Fonts.contains(f) ? f : nullptr;
    }
    return nullptr;
}

ImFont* italic_font(float points, bool bold) {
    if (!g_sized.atlas || ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().Fonts != g_sized.atlas)
        return nullptr;
    for (std::size_t k = 0; k < k_italic_sizes.size(); ++k) {
        if (k_italic_sizes[k] != points) continue;
        ImFont* f = g_sized.italic[k][bold ? 1 : 0];
        return f && ImGui::GetIO().Fonts->Fonts.contains(f) ? f : nullptr;
    }
    return nullptr;
}

ImFont* mono_font() {
    if (!g_sized.atlas || ImGui::GetCurrentContext() == nullptr || ImGui::GetIO().Fonts != g_sized.atlas)
        return nullptr;
    return g_sized.mono && ImGui::GetIO().Fonts->Fonts.contains(g_sized.mono) ? g_sized.mono : nullptr;
}

// Characters above U+FFFF are looked up under their private-use code point; one without such a
// code point gives 0 and so false.
bool every_font_has_glyph(char32_t cp) {
    if (cp > 0xFFFF) cp = drawn_code_point(cp);
    if (cp == 0 || cp > 0xFFFF) return false;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Without this test an atlas with no fonts would pass the loop and answer true.
    if (atlas->Fonts.empty()) return false;
    for (const ImFont* f : atlas->Fonts)
        if (f->FindGlyphNoFallback(static_cast<ImWchar>(cp)) == nullptr) return false;
    return true;
}

// Asks only the first font of the atlas, so a true result says nothing about the sized, italic or
// monospaced fonts; every_font_has_glyph covers those.
bool font_has_glyph(char32_t cp) {
    if (cp > 0xFFFF) cp = drawn_code_point(cp);
    if (cp == 0 || cp > 0xFFFF) return false;
    const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    if (atlas->Fonts.empty()) return false;
    return atlas->Fonts[0]->FindGlyphNoFallback(static_cast<ImWchar>(cp)) != nullptr;
}

// Null and texts without 4-byte characters come back as the same pointer, so those results live
// only as long as the caller's text.
const char* gui_text(const char* text) {
    if (!text || !needs_mapping(text)) return text;
    // Entries are not erased, and a growing unordered_map does not move its elements, so a
    // returned pointer stays valid through later calls. The map has no lock: keep calls on one
    // thread.
    static std::unordered_map<std::string, std::string> mapped;  // drawing cache, not UI state
    auto it = mapped.find(text);
    if (it == mapped.end()) it = mapped.emplace(text, drawable_text(text)).first;
    return it->second.c_str();
}

}  // namespace tavik
