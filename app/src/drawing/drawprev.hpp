// The sheet preview of a drawing document: every entity added is at once reduced to lines,
// circles, texts and filled areas on a numbered layer (blocks and dimensions expanded, arcs in
// short lines, patterned hatches in hatch lines), and at the end the primitives are packed with
// the layers and sheets into the DrawingSet, filed by sheet. Model millimetres.
#pragma once

#include "base/drawing_set.hpp"
#include "drawing/cad.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

// p ↦ (xx·x + xy·y + tx, yx·x + yy·y + ty), a similarity; `rotation` is the turn it carries, degrees.
struct PointTransform {
    double xx = 1.0, xy = 0.0, yx = 0.0, yy = 1.0;
    double tx = 0.0, ty = 0.0;
    double rotation = 0.0;
};
DrawPt apply(const PointTransform& t, DrawPt p);
// A block reference's transform: p ↦ parent(R(rotation)·(scale·p) + (x, y)).
PointTransform insert_transform(const PointTransform& parent, const ent::Insert& ref);

// Appends the primitives of one entity to the document's preview; `scale` is how much lengths
// grow under `t` (circle radii, text heights). Inserts of missing blocks draw nothing.
void add_to_preview(CadDoc& doc, std::string_view layer, const Entity& e, const PointTransform& t, double scale);

// The preview's index of a layer name; the 256th and later names share 255.
std::uint8_t preview_layer(CadDoc& doc, std::string_view layer);

// "%%c", "%%d", "%%p" (either case) shown as Ø, ° and ±.
std::string shown_symbols(std::string_view text);

// Each primitive's index under the first sheet whose x range, widened by 1 mm each side, holds
// it, sheet by sheet in ascending order; a primitive off every sheet is in no list.
std::vector<std::vector<std::size_t>> file_by_sheet(const std::vector<Prim>& prims, const std::vector<Sheet>& sheets);

// Per detail, the index of the sheet that holds its frame's middle, as file_by_sheet files it;
// sheets.size() for a detail off every sheet.
std::vector<std::size_t> sheet_of_details(const std::vector<DetailSpan>& details, const std::vector<Sheet>& sheets);

// The document's primitives, layers and sheets, taken out of it once its DXF is written, with the
// DXF symbol codes shown as their signs and every primitive filed under the first sheet whose x
// range, widened by 1 mm each side, holds it.
DrawingSet make_drawing_set(CadDoc&& doc);

}  // namespace tavik
