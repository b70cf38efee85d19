// The font layer every window draws through: DejaVu Sans with the ranges the screen texts
// use, Symbola filling the symbols DejaVu lacks, and the icons above U+FFFF rasterised from
// Symbola under private-use code points (see glyph_map.hpp). A missing font falls back to
// Dear ImGui's built-in font and is logged; nothing here fails.
#pragma once

#include <string>

namespace tavik {

inline constexpr const char* k_text_font_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
inline constexpr const char* k_symbol_font_path = "/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf";

struct FontStatus {
    bool text_font = false;  // DejaVu Sans loaded (else the built-in font)
    bool symbol_font = false;  // Symbola loaded for missing symbols
    int n_icons = 0;           // icons above U+FFFF rasterised into the atlas
};

// Loads the fonts into the current ImGui context's atlas and builds it; call once before
// the first frame.
FontStatus load_fonts(float size_px = 15.0f);

// True when the default font holds `cp` itself (no fallback glyph).
bool font_has_glyph(char32_t cp);

// The drawable form of a screen text, for every ImGui call that shows it. Texts without
// icons come back as the same pointer; others are mapped once and kept.
const char* gui_text(const char* text);
inline const char* gui_text(const std::string& text) { return gui_text(text.c_str()); }

}  // namespace tavik
