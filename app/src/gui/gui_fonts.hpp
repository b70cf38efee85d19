// The font layer every window draws through: DejaVu Sans with the ranges the screen texts
// use, Symbola filling the symbols DejaVu lacks, the icons above U+FFFF rasterised from
// Symbola under private-use code points (see glyph_map.hpp), and the wavy dash U+3030 of two
// window titles drawn in code when no font has it; DejaVu Sans Mono as the monospaced face and
// the last fallback of the text font. A missing font falls back to Dear ImGui's
// built-in font and is logged; nothing here fails. Besides the base font the atlas holds the
// panel sizes, regular and bold, baked once at start (the toolkit cannot resize a font while
// drawing).
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

struct ImFont;

namespace tavik {

inline constexpr const char* k_text_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* k_bold_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Point sizes the panels and the chrome draw at, baked regular and bold.
inline constexpr std::array<float, 10> k_font_sizes{10.0f, 10.5f, 11.0f, 11.5f, 12.0f,
                                                    12.5f, 13.0f, 14.0f, 18.0f, 24.0f};
inline constexpr const char* k_italic_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Oblique.ttf";
inline constexpr const char* k_bold_italic_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans-BoldOblique.ttf";
// Point sizes of the report preview's italic runs and captions, baked oblique and bold oblique.
inline constexpr std::array<float, 3> k_italic_sizes{11.0f, 13.0f, 18.0f};
inline constexpr const char* k_symbol_font_path = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";
// The monospaced face: the value lines that line up in columns, and the last fallback of the text font.
inline constexpr const char* k_mono_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// Every character outside Latin-1 that a screen text uses, each baked into every size (the
// base font holds whole blocks besides). Adding a symbol to a screen text means adding it here;
// a test reads the sources and holds the two together.
// (kept by width, not wrapped by the formatter)
// clang-format off
inline constexpr const char* k_screen_symbols =
    "·…—×²§Σ→φ–−°✔Ø▦≤±📐⚠Ωρλ▣≥√▥↖γ⇹′³🗑📄⟳✂⁴ψΔ🗐●ⓘ›β⛶☰▶🔍📈🏷〰▤νδ¼🎨⧉⤢⤓◫◎◌◉◇▷╱⊥⇔↺α🗋🗁💾👥"
    "🏠"
    "⟋"
    "✨✖✏⚙◐○▾▲▮▭■⊔≡≋∑⇩↳↔↓θ÷½🛠🖼🕘🔒📷👁🌙⬚⟲✕✎☑☐☀◔◍▼▸▢⌖⌉⌈⊟⊞⊕∿⇨⇋⇉↻σεт⁺⁻∞⋯•"
    "🔧"
    "\u0304";
// clang-format on

struct FontStatus {
    bool text_font = false;    // DejaVu Sans loaded (else the built-in font)
    bool symbol_font = false;  // Symbola loaded for missing symbols
    int n_icons = 0;           // icons above U+FFFF rasterised into the atlas
    bool bold_font = false;    // DejaVu Sans Bold loaded (else bold sizes are regular)
    int n_sizes = 0;           // panel sizes baked (each regular and bold)
    bool mono_font = false;    // DejaVu Sans Mono loaded as the monospaced face
};

// The monospaced face at the base size; none when it is not installed or the current atlas
// does not hold it.
ImFont* mono_font();

// The baked font of `points` (an exact size of k_font_sizes), bold or regular; none when the
// current atlas holds no such font (headless contexts, the built-in font).
ImFont* sized_font(float points, bool bold);

// The baked oblique font of `points` (an exact size of k_italic_sizes), bold or regular; none
// when the oblique faces are not installed or the current atlas does not hold them.
ImFont* italic_font(float points, bool bold);

// Loads the fonts into the current ImGui context's atlas and builds it; call once before
// the first frame.
FontStatus load_fonts(float size_px = 15.0f);

// True when the default font holds `cp` itself (no fallback glyph).
bool font_has_glyph(char32_t cp);
// True when every font of the atlas (the base font, each baked size, the monospaced face)
// draws `cp`: a glyph of its own, an icon or the drawn wavy dash.
bool every_font_has_glyph(char32_t cp);

// A glyph drawn in code: coverage 0–255 per pixel, rows top to bottom.
struct DrawnGlyph {
    int width = 0, height = 0;
    std::vector<unsigned char> alpha;  // width × height
};
inline constexpr char32_t k_wavy_dash = 0x3030;  // 〰
// The wavy dash for a font of `em_px` pixels: one and a half periods of a sine wave across the
// em, the stroke anti-aliased by each pixel centre's distance to the curve.
DrawnGlyph draw_wavy_dash(int em_px);

// The drawable form of a screen text, for every ImGui call that shows it. Texts without
// icons come back as the same pointer; others are mapped once and kept.
const char* gui_text(const char* text);
inline const char* gui_text(const std::string& text) { return gui_text(text.c_str()); }

}  // namespace tavik
