// The drawing document of one drawing-set build: model-space entities, block definitions, the
// paper-space layouts and dimension styles, and the preview primitives made as each entity is
// added. Everything is appended; nothing fails. Model millimetres at full size, angles in degrees
// counter-clockwise from +x, z always 0. The DXF writers and the preview packing are elsewhere.
#pragma once

#include "base/drawing_set.hpp"
#include "project/types.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace tavik {

enum class TextAlign : std::uint8_t { Left = 0, Center = 1, Right = 2, MiddleCenter = 3, MiddleLeft = 4 };

// The 45° single-line pattern ANSI31 of spacing 3.175 × scale, turned by the angle.
struct HatchPattern {
    double scale = 1.0;
    double angle = 0.0;  // degrees
};

struct Attrib {
    std::string tag;
    std::string value;
    double x = 0.0, y = 0.0;  // block coordinates
    double height = 0.0;
    TextAlign align = TextAlign::Left;
};

// The twelve entity kinds, named after their DXF entities.
namespace ent {
struct Line {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};
struct LwPolyline {
    std::vector<DrawPt> points;
    double width = 0.0;  // constant line width; 0 none
    bool closed = false;
};
struct Circle {
    double cx = 0.0, cy = 0.0, radius = 0.0;
};
// Counter-clockwise from start to end.
struct Arc {
    double cx = 0.0, cy = 0.0, radius = 0.0, start_angle = 0.0, end_angle = 0.0;
};
struct Text {
    std::string text;
    double x = 0.0, y = 0.0;  // insertion point
    double height = 0.0;
    double rotation = 0.0;
    TextAlign align = TextAlign::Left;
};
// Lines separated by the two characters "\P"; (x, y) the top-left corner.
struct MText {
    std::string text;
    double x = 0.0, y = 0.0;
    double height = 0.0;
    double width = 0.0;  // reference column width
};
struct Solid {
    DrawPt p1{}, p2{}, p3{}, p4{};
};
struct Insert {
    std::string block;
    std::vector<Attrib> attribs;
    double x = 0.0, y = 0.0;
    double scale = 1.0;  // uniform
    double rotation = 0.0;
};
struct AttDef {
    std::string tag;
    std::string default_value;  // left empty; nothing reads it
    double x = 0.0, y = 0.0;
    double height = 0.0;
    TextAlign align = TextAlign::Left;
};
struct Dimension {
    std::string block;                              // its anonymous block
    std::string style;                              // a DimStyle's name
    std::string text;                               // empty: the measured value
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;  // definition points
    double line_x = 0.0, line_y = 0.0;              // on the dimension line
    double text_x = 0.0, text_y = 0.0;              // text middle point
    double angle = 0.0;                             // direction of the dimension line
};
// No pattern: a solid fill.
struct Hatch {
    std::optional<HatchPattern> pattern;
    std::vector<std::vector<DrawPt>> loops;  // closed boundary loops
};
struct Viewport {
    double cx = 0.0, cy = 0.0;            // centre on the paper
    double view_cx = 0.0, view_cy = 0.0;  // centre of the model view
    double width = 0.0, height = 0.0;     // on the paper
    double view_height = 0.0;             // model height shown
    std::uint32_t id = 2;                 // 1 the layout's own paper viewport, 2 the sheet viewport
};
}  // namespace ent

using Entity = std::variant<ent::Line, ent::LwPolyline, ent::Circle, ent::Arc, ent::Text, ent::MText, ent::Solid,
                            ent::Insert, ent::AttDef, ent::Dimension, ent::Hatch, ent::Viewport>;

struct CadEntity {
    std::string layer;
    Entity entity;
    std::optional<std::int32_t> color;  // ACI; none by layer, 0 by block
    double ltscale = 1.0;
};

struct BlockDef {
    std::string name;
    std::vector<CadEntity> entities;  // around the base point 0,0
    bool anonymous = false;           // the dimension blocks
};

struct DimStyle {
    std::string name;
    double scale = 1.0;   // every size of the style times this
    double factor = 1.0;  // on measured lengths
};

// One paper-space layout per sheet.
struct Layout {
    std::string name;
    std::vector<CadEntity> entities;  // its two viewports
    double paper_width = 841.0;       // paper mm
    double paper_height = 594.0;      // paper mm
};

// One detail of a sheet: the entities and preview primitives added for it, each a run of
// indices, and its frame, the box round its primitives (set by the placement pass).
struct DetailSpan {
    std::size_t first_entity = 0, end_entity = 0;
    std::size_t first_prim = 0, end_prim = 0;
    double x0 = 0.0, y0 = 0.0, x1 = 0.0, y1 = 0.0;  // model mm
    bool clear_of_drawing = false;  // also kept off what its sheet draws outside the details (a plan's table)
};

struct CadDoc {
    std::vector<CadEntity> entities;  // model space, in the order added
    std::vector<BlockDef> blocks;     // added through add_block, which keeps the index
    std::vector<Layout> layouts;
    std::vector<DimStyle> dim_styles;
    std::vector<Prim> prims;                  // the preview, made as entities are added
    std::vector<std::size_t> prim_entity;     // per preview primitive, the index of its entity
    std::vector<DetailSpan> details;          // in the order drawn
    std::vector<std::string> preview_layers;  // in order of first use
    double sheet_scale = 1.0;                 // of the sheet being drawn: the linetype scale of additions
    std::uint64_t dim_count = 0;              // dimension blocks made so far
    std::vector<Sheet> sheets;
    const Project* project = nullptr;  // not owned; the title-block texts
    std::string design_status;         // "DESAIN BELUM LULUS — …" while a check fails, in every title block
    double next_sheet_x = 0.0;         // model x of the next sheet's origin
    std::uint64_t sheet_count = 0;     // sheets started so far
    // indices by name, first of a name wins
    std::unordered_map<std::string, std::size_t> block_index;
    std::unordered_map<std::string, std::uint8_t> layer_index;
    std::unordered_map<std::string, std::size_t> dim_style_index;
};

// Appends a block definition; an insert or dimension finds it by name from then on.
void add_block(CadDoc& doc, BlockDef block);
// The first block of that exact name, or none.
const BlockDef* find_block(const CadDoc& doc, std::string_view name);

// Hands the entity to the preview, then appends it with the document's sheet scale as its
// linetype scale.
void add_entity(CadDoc& doc, std::string_view layer, Entity e);
// A solid hatch of one loop.
void add_solid_fill(CadDoc& doc, std::string_view layer, std::vector<DrawPt> points);
// Where a dimension's text stands: over the middle of its line, or beyond its first or second
// end (a length too short to hold its text between the extension lines: a cover).
enum class DimText : std::uint8_t { Middle, BeforeFirst, AfterSecond };

// A rotated linear dimension on "S-DIM" between (x1, y1) and (x2, y2), its line through (px, py)
// in the direction `angle`; `scale` sizes it, `factor` multiplies the measured length, a
// non-empty `text` replaces the measured value. Makes the anonymous block "*D{n}".
void add_dimension(CadDoc& doc, double x1, double y1, double x2, double y2, double px, double py, double angle,
                   double scale, double factor, std::string_view text, DimText place = DimText::Middle);
// An insert of the named block at (x, y) with one attribute per ATTDEF of the block, valued by
// the first pair of its tag (empty without one); no attributes when the block is missing.
void add_block_insert(CadDoc& doc, std::string_view layer, std::string_view block, double x, double y, double scale,
                      const std::vector<std::pair<std::string, std::string>>& values);

// A detail of the sheet being drawn: everything added from open_detail until close_detail is
// placed as one, and its frame kept apart from the other details' frames.
DetailSpan open_detail(const CadDoc& doc);
void close_detail(CadDoc& doc, DetailSpan detail);

// Block contents under construction: layer "0", by-layer colour, linetype scale 1; no preview.
void block_add_entity(std::vector<CadEntity>& block, Entity e);
void block_add_solid_fill(std::vector<CadEntity>& block, DrawPt a, DrawPt b, DrawPt c);

// The dimension style name of a scale and factor: "TAVIK-1-50", "TAVIK-1-25-F0.40".
std::string dim_style_name(double scale, double factor);
// The rotation of a dimension's text: the angle, or angle − 180 where it would read downwards.
double dim_text_rotation(double angle);

}  // namespace tavik
