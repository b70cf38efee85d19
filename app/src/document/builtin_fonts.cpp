#include "document/builtin_fonts.hpp"

#include <cstdint>

// Defined by the generated builtin_fonts_data.cpp.
extern "C" const char tavik_font_sans_begin[], tavik_font_sans_end[];
extern "C" const char tavik_font_mono_begin[], tavik_font_mono_end[];

namespace tavik {

namespace {

std::string_view bytes_between(const char* begin, const char* end) {
    // two labels of one assembler block: compared as addresses, not as pointers into one array
    const auto n = reinterpret_cast<std::uintptr_t>(end) - reinterpret_cast<std::uintptr_t>(begin);
    return {begin, static_cast<std::size_t>(n)};
}

}  // namespace

std::string_view builtin_font_bytes(BuiltinFont font) {
    return font == BuiltinFont::Sans ? bytes_between(tavik_font_sans_begin, tavik_font_sans_end)
                                     : bytes_between(tavik_font_mono_begin, tavik_font_mono_end);
}

const char* builtin_font_family(BuiltinFont font) {
    return font == BuiltinFont::Sans ? "DejaVu Sans" : "DejaVu Sans Mono";
}

}  // namespace tavik
