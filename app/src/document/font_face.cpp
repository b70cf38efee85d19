/*
 * Opens a font held in memory with FreeType and reads glyph indices and advances from it.
 */
#include "document/font_face.hpp"

#include FT_ADVANCES_H

namespace tavik {

// The face goes first: FT_Done_FreeType also destroys the library's faces, so the reverse order
// would free it twice. Null members come from a parse that stopped early.
FontFace::~FontFace() {
    if (face) FT_Done_Face(face);
    if (library) FT_Done_FreeType(library);
}

std::shared_ptr<FontFace> parse_font(std::string_view bytes) {
    auto f = std::make_shared<FontFace>();
    if (FT_Init_FreeType(&f->library) != 0) return nullptr;
    if (FT_New_Memory_Face(f->library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                           static_cast<FT_Long>(bytes.size()), 0, &f->face) != 0) {
        f->face = nullptr;
        return nullptr;
    }
    // glyph_advance_em divides by units_per_EM, so zero is refused here.
    if (!FT_IS_SCALABLE(f->face) || f->face->units_per_EM == 0) return nullptr;
    return f;
}

std::uint32_t font_glyph(const FontFace& f, char32_t c) { return FT_Get_Char_Index(f.face, c); }

std::optional<double> glyph_advance_em(const FontFace& f, std::uint32_t glyph) {
    FT_Fixed advance = 0;
    if (FT_Get_Advance(f.face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING, &advance) != 0) return std::nullopt;
    return double(advance) / double(f.face->units_per_EM);
}

}  // namespace tavik
