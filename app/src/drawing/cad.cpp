/*
 * Builds up a CadDoc by appending: entities, blocks, dimensions and the runs that mark a detail.
 * Model-space additions here go through add_entity, which feeds the preview and the entity list in
 * one call, while block contents are gathered aside and stored whole. Blocks and dimension styles
 * are found through name indices holding positions in their vectors. A block must be stored before
 * the insert that reads its attribute definitions.
 */
#include "drawing/cad.hpp"

#include "base/format.hpp"
#include "drawing/drawprev.hpp"
#include "heap.hpp"

#include <cmath>

namespace tavik {

// The index takes the vector's size before the push, which is the position the block is about to
// get. A repeated name is appended too, but the index keeps pointing at the earlier block.
void add_block(CadDoc& doc, BlockDef block) {
    doc.block_index.try_emplace(block.name, doc.blocks.size());
    doc.blocks.push_back(std::move(block));
}

// The pointer leads into doc.blocks, so a later add_block may move the vector and leave it
// dangling; use it before adding blocks.
const BlockDef* find_block(const CadDoc& doc, std::string_view name) {
    const auto it = doc.block_index.find(std::string(name));
    return it == doc.block_index.end() ? nullptr : &doc.blocks[it->second];
}

// The preview reads the entity first because the push below moves it away.
void add_entity(CadDoc& doc, std::string_view layer, Entity e) {
    add_to_preview(doc, layer, e, PointTransform{}, 1.0);
    fea::make_room_large(doc.entities);
    doc.entities.push_back({std::string(layer), std::move(e), std::nullopt, doc.sheet_scale});
}

void add_solid_fill(CadDoc& doc, std::string_view layer, std::vector<DrawPt> points) {
    ent::Hatch h;
    h.loops.push_back(std::move(points));
    add_entity(doc, layer, std::move(h));
}

std::string dim_style_name(double scale, double factor) {
    std::string name = "TAVIK-1-" + whole_number(scale);
    if (!(std::fabs(factor - 1.0) < 1e-9)) name += "-F" + fixed(factor, 2);
    return name;
}

// fmod keeps the sign, so a negative angle is lifted into 0 to 360 before the test. 180 gives 0
// and 270 gives 90, while 90 stays and reads upwards; the small margin keeps a computed 90 from
// flipping through rounding.
double dim_text_rotation(double angle) {
    double r = std::fmod(angle, 360.0);
    if (r < 0.0) r += 360.0;
    return r > 90.000000001 && r <= 270.000000001 ? angle - 180.0 : angle;
}

namespace {

// A dimension's text stands this many sizes off its line: a centred text is drawn with its
// middle at its anchor (0.35 em above the baseline, the em 1.4 × its height of 2.5 sizes), so its
// box reaches (0.35 + 0.24) em = 2.05 sizes back towards the line; 2.4 keeps the line clear of it.
constexpr double k_dim_text_off = 2.4;

// A block line: layer "0", by block, linetype scale 1.
CadEntity by_block(Entity e) { return {"0", std::move(e), 0, 1.0}; }

}  // namespace

void add_dimension(CadDoc& doc, double x1, double y1, double x2, double y2, double px, double py, double angle,
                   double scale, double factor, std::string_view text, DimText place) {
    const double a = scale, b = factor;
    // 1. the style, shared by scale and factor
    std::string style = dim_style_name(a, b);
    // try_emplace reports true for a new name, so a style shared by many dimensions is pushed
    // once.
    if (doc.dim_style_index.try_emplace(style, doc.dim_styles.size()).second) doc.dim_styles.push_back({style, a, b});
    // 2. the definition points projected on the dimension line
    const double ux = std::cos(angle * k_deg), uy = std::sin(angle * k_deg);
    // t1 and t2 are signed distances from (px, py) along the line, so a slanted pair is measured
    // by its projection: at angle 0, points (0, 0) and (300, 400) give 300.
    const double t1 = (x1 - px) * ux + (y1 - py) * uy, t2 = (x2 - px) * ux + (y2 - py) * uy;
    const DrawPt d1{px + t1 * ux, py + t1 * uy}, d2{px + t2 * ux, py + t2 * uy};
    // 3. the text shown
    const std::string shown = text.empty() ? whole_number(b * std::fabs(t2 - t1)) : std::string(text);
    // 4.–5. the anonymous block: line, extension lines, ticks, text
    BlockDef block;
    block.name = "*D" + std::to_string(++doc.dim_count);
    block.anonymous = true;
    auto& out = block.entities;
    out.reserve(6);
    out.push_back(
        by_block(ent::Line{d1[0] - 1.5 * a * ux, d1[1] - 1.5 * a * uy, d2[0] + 1.5 * a * ux, d2[1] + 1.5 * a * uy}));
    // The line's direction turned by 45°, as half a tick: at angle 0 the tick runs from (-0.6a,
    // -0.6a) to (0.6a, 0.6a) about the end.
    const double vx = 0.6 * a * (ux - uy), vy = 0.6 * a * (uy + ux);
    const auto side = [&](DrawPt p, DrawPt d) {
        const double ex = d[0] - p[0], ey = d[1] - p[1], len = std::hypot(ex, ey);
        // The extension line leaves a gap of one size at the measured point, so a point nearer
        // than that gets none; this also avoids dividing by a zero length.
        if (len > a) {
            const double e1x = ex / len, e1y = ey / len;
            out.push_back(
                by_block(ent::Line{p[0] + a * e1x, p[1] + a * e1y, d[0] + 1.5 * a * e1x, d[1] + 1.5 * a * e1y}));
        }
        out.push_back(by_block(ent::Line{d[0] - vx, d[1] - vy, d[0] + vx, d[1] + vy}));
    };
    side({x1, y1}, d1);
    side({x2, y2}, d2);
    // beside an end: the text starts 2 sizes past the end's tick, running on along the line
    const double rotation = dim_text_rotation(angle);
    const bool turned = std::fabs(rotation - angle) > 1e-9;
    const double t_lo = std::min(t1, t2), t_hi = std::max(t1, t2);
    const double along = place == DimText::Middle        ? (t1 + t2) / 2
                         : place == DimText::BeforeFirst ? (t1 <= t2 ? t_lo - 2 * a : t_hi + 2 * a)
                                                         : (t1 <= t2 ? t_hi + 2 * a : t_lo - 2 * a);
    // Beside an end the text must run away from the dimension. AfterSecond with t2 above t1 is
    // left-aligned, but a text turned by 180° reads the other way and needs the opposite
    // alignment.
    const bool forward = place == DimText::AfterSecond ? t2 >= t1 : t1 > t2;
    const TextAlign align = place == DimText::Middle ? TextAlign::Center
                            : forward != turned      ? TextAlign::Left
                                                     : TextAlign::Right;
    const double tx = px + along * ux - k_dim_text_off * a * uy, ty = py + along * uy + k_dim_text_off * a * ux;
    out.push_back(by_block(ent::Text{shown, tx, ty, 2.5 * a, rotation, align}));
    // 6. the block, then 7. the dimension through add_entity
    std::string name = block.name;
    // The block goes in ahead of the dimension that names it.
    add_block(doc, std::move(block));
    ent::Dimension dim;
    dim.block = std::move(name);
    dim.style = std::move(style);
    dim.text = std::string(text);
    dim.x1 = x1, dim.y1 = y1, dim.x2 = x2, dim.y2 = y2;
    dim.line_x = d2[0], dim.line_y = d2[1];
    dim.text_x = tx, dim.text_y = ty;
    dim.angle = angle;
    add_entity(doc, "S-DIM", std::move(dim));
}

void add_block_insert(CadDoc& doc, std::string_view layer, std::string_view block, double x, double y, double scale,
                      const std::vector<std::pair<std::string, std::string>>& values) {
    ent::Insert ins;
    ins.block = std::string(block);
    ins.x = x, ins.y = y, ins.scale = scale;
    if (const BlockDef* def = find_block(doc, block)) {
        for (const CadEntity& e : def->entities) {
            const auto* d = std::get_if<ent::AttDef>(&e.entity);
            if (!d) continue;
            // Position and height stay in block coordinates; the insert's scale is not applied to
            // them.
            Attrib a{d->tag, "", d->x, d->y, d->height, d->align};
            for (const auto& [tag, value] : values)
                if (tag == d->tag) {
                    a.value = value;
                    break;
                }
            ins.attribs.push_back(std::move(a));
        }
    }
    add_entity(doc, layer, std::move(ins));
}

DetailSpan open_detail(const CadDoc& doc) {
    DetailSpan d;
    d.first_entity = doc.entities.size();
    d.first_prim = doc.prims.size();
    return d;
}

void close_detail(CadDoc& doc, DetailSpan detail) {
    detail.end_entity = doc.entities.size();
    detail.end_prim = doc.prims.size();
    // The ends are one past the last index. A detail that made no primitives is dropped, as there
    // is nothing to put a frame round.
    if (detail.end_prim > detail.first_prim) doc.details.push_back(detail);
}

void block_add_entity(std::vector<CadEntity>& block, Entity e) {
    block.push_back({"0", std::move(e), std::nullopt, 1.0});
}

void block_add_solid_fill(std::vector<CadEntity>& block, DrawPt a, DrawPt b, DrawPt c) {
    ent::Hatch h;
    h.loops.push_back({a, b, c});
    block_add_entity(block, std::move(h));
}

}  // namespace tavik
