// The bytes of the two built-in TrueType fonts, embedded in the program at build time: DejaVu
// Sans (proportional, every document text) and DejaVu Sans Mono (every character the first
// lacks). The same bytes serve the PDF text measure, the PDF writer and the SVG renderer.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavik {

enum class BuiltinFont : std::uint8_t { Sans = 0, Mono = 1 };

std::string_view builtin_font_bytes(BuiltinFont font);
// The family name the font declares ("DejaVu Sans", "DejaVu Sans Mono").
const char* builtin_font_family(BuiltinFont font);

}  // namespace tavik
