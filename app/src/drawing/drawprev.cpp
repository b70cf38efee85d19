/*
 * Reduces CAD entities to the few primitive kinds of the preview and packs them into a DrawingSet.
 * add_to_preview walks one entity recursively, carrying a transform, a length scale and the layer
 * name down through blocks and dimensions, and appends the primitives to the document. Every
 * primitive records the index of the entity it came from, so an entity's preview must be made
 * before the entity itself is appended. At the end make_drawing_set moves the primitives, layers
 * and sheets out, replaces symbol codes and files primitives and details by sheet.
 */
#include "drawing/drawprev.hpp"

#include "base/format.hpp"
#include "base/text.hpp"
#include "heap.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

DrawPt apply(const PointTransform& t, DrawPt p) {
    return {t.xx * p[0] + t.xy * p[1] + t.tx, t.yx * p[0] + t.yy * p[1] + t.ty};
}

// Multiplies the parent's matrix by the reference's scaled rotation. With an identity parent,
// scale 2, rotation 90° and insertion at (100, 50), c is 0 and s is 2, so the block point (1, 0)
// lands on (100, 52).
PointTransform insert_transform(const PointTransform& parent, const ent::Insert& ref) {
    const double c = std::cos(ref.rotation * k_deg) * ref.scale, s = std::sin(ref.rotation * k_deg) * ref.scale;
    PointTransform t;
    t.xx = parent.xx * c + parent.xy * s;
    t.xy = -parent.xx * s + parent.xy * c;
    t.yx = parent.yx * c + parent.yy * s;
    t.yy = -parent.yx * s + parent.yy * c;
    // The insertion point is given in the parent's coordinates, so it goes through the whole
    // parent transform, shift included.
    const DrawPt o = apply(parent, {ref.x, ref.y});
    t.tx = o[0], t.ty = o[1];
    // Kept beside the matrix because text primitives take their angle from it instead of working
    // it back out of the coefficients.
    t.rotation = parent.rotation + ref.rotation;
    return t;
}

// A new name gets the list's size before the append as its index, so index and position agree up
// to 255. The cap keeps the value within the eight-bit layer field.
std::uint8_t preview_layer(CadDoc& doc, std::string_view layer) {
    const auto [it, added] = doc.layer_index.try_emplace(
        std::string(layer), std::uint8_t(std::min<std::size_t>(doc.preview_layers.size(), 255)));
    if (added) doc.preview_layers.emplace_back(layer);
    return it->second;
}

namespace {

// The outermost entity has depth 0, so blocks are expanded at depths 0 to 15.
constexpr int k_max_block_depth = 16;   // a block inserting itself stops here
constexpr int k_max_scan_lines = 5000;  // per hatch loop

struct Preview {
    CadDoc& doc;

    // Keeps prims and prim_entity the same length, entry for entry. The returned reference holds
    // only until the next call, which may move the storage, so callers fill it at once.
    Prim& new_prim() {
        fea::make_room_large(doc.prims);
        fea::make_room_large(doc.prim_entity);
        doc.prim_entity.push_back(doc.entities.size());  // add_entity appends the entity after its preview
        return doc.prims.emplace_back();
    }

    void line(std::uint8_t layer, DrawPt a, DrawPt b) {
        Prim& p = new_prim();
        p.kind = PrimKind::Line;
        p.layer = layer;
        p.x1 = a[0], p.y1 = a[1], p.x2 = b[0], p.y2 = b[1];
    }

    // A text primitive knows just two anchors, the left end or the centre of its baseline, so the
    // other alignments are turned into a shifted point. The shift is made in the text's own
    // coordinates before the transform, which is why it uses the unscaled height.
    void text(std::uint8_t layer, const ent::Text& t, const PointTransform& tf, double scale) {
        const double h = t.height, r = t.rotation * k_deg;
        const double dx = std::cos(r), dy = std::sin(r);  // along the baseline
        DrawPt at{t.x, t.y};
        bool centred = false;
        switch (t.align) {
            case TextAlign::Left:
                break;
            case TextAlign::Center:
                centred = true;
                break;
            case TextAlign::Right: {
                // Characters are counted, not bytes. At height 2.5, four characters give a width
                // of 6, and the anchor moves back by that much along the baseline.
                const double w = 0.6 * h * double(utf8_chars(t.text));  // 0.6 h a character
                at = {t.x - w * dx, t.y - w * dy};
                break;
            }
            case TextAlign::MiddleCenter:
                centred = true;
                [[fallthrough]];
            case TextAlign::MiddleLeft:
                // Moves half a height at right angles to the baseline, from the middle down to it:
                // straight down at rotation 0, towards +x at 90°.
                at = {t.x + 0.5 * h * dy, t.y - 0.5 * h * dx};
                break;
        }
        const DrawPt p = apply(tf, at);
        Prim& q = new_prim();
        q.kind = PrimKind::Text;
        q.layer = layer;
        q.centred = centred;
        q.x = p[0], q.y = p[1];
        q.height = h * scale;
        q.rotation = t.rotation + tf.rotation;
        q.text = t.text;
    }

    void arc(std::uint8_t layer, const ent::Arc& a, const PointTransform& tf) {
        double end = a.end_angle;
        // Carries an arc across 0°: from 350° to 10° the end becomes 370° and the sweep 20°.
        if (end < a.start_angle) end += 360.0;
        const double sweep = std::min(end - a.start_angle, 360.0);
        // Must come before the conversion to int below, which is undefined for a value that is not
        // finite.
        if (!std::isfinite(sweep) || !std::isfinite(a.start_angle)) return;
        // Pieces of at most 10°, and at least two: a full circle gives 36 lines, a 25° arc three.
        const int n = std::max(int(std::ceil(sweep / 10.0)), 2);
        const auto at = [&](int i) {
            const double g = (a.start_angle + double(i) * sweep / double(n)) * k_deg;
            return apply(tf, {a.cx + a.radius * std::cos(g), a.cy + a.radius * std::sin(g)});
        };
        DrawPt prev = at(0);
        for (int i = 0; i < n; ++i) {
            const DrawPt next = at(i + 1);
            line(layer, prev, next);
            prev = next;
        }
    }

    // Scan lines of the 45° pattern across each loop, in the hatch's own coordinates.
    void hatch_lines(std::uint8_t layer, const ent::Hatch& h, const PointTransform& tf) {
        // The caller has checked that the hatch has a pattern. The spacing is in the hatch's own
        // units and grows with the transform when the lines are mapped out.
        const double d = 3.175 * h.pattern->scale;
        // Written as a negation so that NaN is turned away along with zero and negative spacings.
        if (!(d > 0.0)) return;
        // Turning the loop by −φ makes the hatch lines horizontal, so a crossing is found from y
        // alone; the ends are turned back before drawing.
        const double phi = (h.pattern->angle + 45.0) * k_deg, c = std::cos(phi), s = std::sin(phi);
        std::vector<DrawPt> pts;
        std::vector<double> xs;
        for (const auto& loop : h.loops) {
            if (loop.size() < 3) continue;
            pts.clear();
            double ymin = INFINITY, ymax = -INFINITY;
            for (const DrawPt& p : loop) {
                const DrawPt q{c * p[0] + s * p[1], -s * p[0] + c * p[1]};  // turned by −φ
                ymin = std::min(ymin, q[1]);
                ymax = std::max(ymax, q[1]);
                pts.push_back(q);
            }
            if (!std::isfinite(ymin) || !std::isfinite(ymax)) continue;
            // Lines sit on whole multiples of the spacing, not at the loop's edge, so the loops of
            // one hatch share a grid. With d = 3.175 and ymin = 4 the first line is at 6.35.
            const double first = std::ceil(ymin / d) * d;
            for (int k = 0; k < k_max_scan_lines; ++k) {
                const double y = first + double(k) * d;
                if (!(y <= ymax)) break;
                xs.clear();
                for (std::size_t i = 0; i < pts.size(); ++i) {
                    const DrawPt& a = pts[i];
                    const DrawPt& b = pts[(i + 1) % pts.size()];
                    // An edge includes its lower end and leaves out its upper one. A vertex the
                    // outline passes through is thus counted once, the crossings stay even in
                    // number, and a horizontal edge never reaches the division by its zero height.
                    if ((a[1] <= y && y < b[1]) || (b[1] <= y && y < a[1]))
                        xs.push_back(a[0] + (y - a[1]) / (b[1] - a[1]) * (b[0] - a[0]));
                }
                std::sort(xs.begin(), xs.end());
                // Sorted crossings alternate between entering and leaving the loop, so drawing
                // from pair to pair leaves the notches of a concave outline empty.
                for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
                    const auto back = [&](double x) {
                        return apply(tf, {c * x - s * y, s * x + c * y});
                    };  // turned by +φ
                    line(layer, back(xs[i]), back(xs[i + 1]));
                }
            }
        }
    }

    // layer_name is the layer the entity is drawn on, and scale the product of the block scales so
    // far. The layer is registered before the kind is looked at, so an entity that draws nothing
    // still gets its layer listed.
    void entity(std::string_view layer_name, const Entity& e, const PointTransform& tf, double scale, int depth) {
        const std::uint8_t layer = preview_layer(doc, layer_name);
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, ent::Line>) {
                    line(layer, apply(tf, {v.x1, v.y1}), apply(tf, {v.x2, v.y2}));
                } else if constexpr (std::is_same_v<T, ent::LwPolyline>) {
                    for (std::size_t i = 1; i < v.points.size(); ++i)
                        line(layer, apply(tf, v.points[i - 1]), apply(tf, v.points[i]));
                    // With two points the closing line would only repeat the first one backwards.
                    if (v.closed && v.points.size() >= 3)
                        line(layer, apply(tf, v.points.back()), apply(tf, v.points.front()));
                } else if constexpr (std::is_same_v<T, ent::Circle>) {
                    const DrawPt c = apply(tf, {v.cx, v.cy});
                    Prim& p = new_prim();
                    p.kind = PrimKind::Circle;
                    p.layer = layer;
                    p.radius = v.radius * scale, p.cx = c[0], p.cy = c[1];
                } else if constexpr (std::is_same_v<T, ent::Arc>) {
                    arc(layer, v, tf);
                } else if constexpr (std::is_same_v<T, ent::Text>) {
                    text(layer, v, tf, scale);
                } else if constexpr (std::is_same_v<T, ent::MText>) {
                    // lines 5/3 heights apart, a paragraph's spacing at its factor 1 in CAD readers
                    std::string_view rest = v.text;
                    // The insertion point is the top of the text, so the first baseline lies one
                    // height lower. At y = 100 and height 3 the baselines are 97, 92 and 87.
                    for (int i = 0;; ++i) {
                        const auto cut = rest.find("\\P");
                        ent::Text line_text{std::string(rest.substr(0, cut)),
                                            v.x,
                                            v.y - v.height - 5.0 / 3.0 * v.height * i,
                                            v.height,
                                            0.0,
                                            TextAlign::Left};
                        text(layer, line_text, tf, scale);
                        if (cut == std::string_view::npos) break;
                        rest.remove_prefix(cut + 2);
                    }
                } else if constexpr (std::is_same_v<T, ent::Solid>) {
                    Prim& p = new_prim();
                    p.kind = PrimKind::Quad;
                    p.layer = layer;
                    p.points = {apply(tf, v.p1), apply(tf, v.p2), apply(tf, v.p3), apply(tf, v.p4)};
                } else if constexpr (std::is_same_v<T, ent::Insert>) {
                    const BlockDef* def = find_block(doc, v.block);
                    // Ends this insert alone; entities around it are still drawn.
                    if (!def || depth >= k_max_block_depth) return;
                    const PointTransform inner = insert_transform(tf, v);
                    const double s = scale * v.scale;
                    for (const CadEntity& b : def->entities) {
                        if (std::holds_alternative<ent::AttDef>(b.entity)) continue;
                        // An entity on layer "0" takes the layer of the insert. The name is handed
                        // down, so it also reaches layer "0" entities of blocks nested deeper.
                        entity(b.layer == "0" ? layer_name : std::string_view(b.layer), b.entity, inner, s, depth + 1);
                    }
                    // Attribute positions are in the block's coordinates, so they go through the
                    // inner transform and scale. They are drawn on the insert's own layer.
                    for (const Attrib& a : v.attribs)
                        text(layer, ent::Text{a.value, a.x, a.y, a.height, 0.0, a.align}, inner, s);
                } else if constexpr (std::is_same_v<T, ent::Dimension>) {
                    const BlockDef* def = find_block(doc, v.block);
                    if (!def || depth >= k_max_block_depth) return;
                    // A dimension's block is already in the dimension's coordinates, so transform
                    // and scale pass unchanged. Its parts all take the dimension's layer, whatever
                    // layer they name.
                    for (const CadEntity& b : def->entities) entity(layer_name, b.entity, tf, scale, depth + 1);
                } else if constexpr (std::is_same_v<T, ent::Hatch>) {
                    if (v.pattern) {
                        hatch_lines(layer, v, tf);
                    } else {
                        for (const auto& loop : v.loops) {
                            Prim& p = new_prim();
                            p.kind = PrimKind::Polygon;
                            p.layer = layer;
                            p.points.reserve(loop.size());
                            for (const DrawPt& q : loop) p.points.push_back(apply(tf, q));
                        }
                    }
                }
                // ATTDEF and VIEWPORT draw nothing
            },
            e);
    }
};

}  // namespace

void add_to_preview(CadDoc& doc, std::string_view layer, const Entity& e, const PointTransform& t, double scale) {
    Preview{doc}.entity(layer, e, t, scale, 0);
}

std::string shown_symbols(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Three characters must remain. An unknown code is copied a character at a time, so in
        // "%%%c" the first sign is kept and the rest is read as a code, giving "%Ø".
        if (text[i] == '%' && i + 2 < text.size() && text[i + 1] == '%') {
            const char c = text[i + 2];
            const char* sign = c == 'c' || c == 'C'   ? "\u00d8"
                               : c == 'd' || c == 'D' ? "\u00b0"
                               : c == 'p' || c == 'P' ? "\u00b1"
                                                      : nullptr;
            if (sign) {
                out += sign;
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

namespace {

// The single x by which a primitive is filed. One that crosses a sheet's edge still goes to one
// sheet: a line by its middle, a filled area by its first corner.
double reference_x(const Prim& p) {
    switch (p.kind) {
        case PrimKind::Line:
            return (p.x1 + p.x2) / 2.0;
        case PrimKind::Circle:
            return p.cx;
        case PrimKind::Text:
            return p.x;
        case PrimKind::Quad:
        case PrimKind::Polygon:
            return p.points.empty() ? 0.0 : p.points[0][0];
    }
    return 0.0;
}

}  // namespace

std::vector<std::vector<std::size_t>> file_by_sheet(const std::vector<Prim>& prims, const std::vector<Sheet>& sh) {
    std::vector<std::vector<std::size_t>> out(sh.size());
    // sheets stand side by side: the first whose widened range can hold x is found by bisection
    bool ordered = true;
    // Bisection needs right edges that never step back. Left edges in order make one candidate
    // enough: if it starts beyond x, so do the sheets after it.
    for (std::size_t k = 1; k < sh.size(); ++k)
        ordered = ordered && sh[k].x >= sh[k - 1].x && sh[k].x + sh[k].width >= sh[k - 1].x + sh[k - 1].width;
    const auto holds = [&](std::size_t k, double x) { return sh[k].x - 1.0 <= x && x <= sh[k].x + sh[k].width + 1.0; };
    for (std::size_t i = 0; i < prims.size(); ++i) {
        const double x = reference_x(prims[i]);
        if (ordered) {
            // With sheets at 0 to 420 and 500 to 920, x = 421 still finds the first through the 1
            // mm margin. x = 460 finds the second, which does not hold it, so the primitive is
            // left out.
            const auto it =
                std::partition_point(sh.begin(), sh.end(), [&](const Sheet& s) { return s.x + s.width + 1.0 < x; });
            const auto k = std::size_t(it - sh.begin());
            if (k < sh.size() && holds(k, x)) out[k].push_back(i);
        } else {
            // Overlapping or unsorted sheets are searched one by one; stopping at the first match
            // keeps a primitive out of two lists.
            for (std::size_t k = 0; k < sh.size(); ++k)
                if (holds(k, x)) {
                    out[k].push_back(i);
                    break;
                }
        }
    }
    return out;
}

std::vector<std::size_t> sheet_of_details(const std::vector<DetailSpan>& details, const std::vector<Sheet>& sheets) {
    // Wraps the middles as text primitives, whose reference x is their own x, so details and
    // primitives are filed by one rule.
    std::vector<Prim> middles(details.size());
    for (std::size_t k = 0; k < details.size(); ++k) {
        middles[k].kind = PrimKind::Text;
        middles[k].x = (details[k].x0 + details[k].x1) / 2.0;
    }
    std::vector<std::size_t> out(details.size(), sheets.size());
    const auto filed = file_by_sheet(middles, sheets);
    for (std::size_t s = 0; s < filed.size(); ++s)
        for (const std::size_t k : filed[s]) out[k] = s;
    return out;
}

DrawingSet make_drawing_set(CadDoc&& doc) {
    DrawingSet set;
    set.prims = std::move(doc.prims);
    set.layers = std::move(doc.preview_layers);
    set.sheets = std::move(doc.sheets);
    // A moved-from container holds unspecified contents, so they are cleared to leave the document
    // empty in a known way. The layer index goes too, since its numbers point into the list just
    // taken.
    doc.prims.clear();
    doc.prim_entity.clear();
    doc.preview_layers.clear();
    doc.layer_index.clear();
    doc.sheets.clear();
    for (Prim& p : set.prims)
        if (p.kind == PrimKind::Text && p.text.find("%%") != std::string::npos) p.text = shown_symbols(p.text);
    set.sheet_prims = file_by_sheet(set.prims, set.sheets);
    // a detail's frame is filed under the sheet that holds its middle
    const std::vector<std::size_t> sheet_of = sheet_of_details(doc.details, set.sheets);
    for (std::size_t k = 0; k < doc.details.size(); ++k) {
        const DetailSpan& d = doc.details[k];
        // A detail whose middle lies off the sheets has the index sheets.size() and is dropped.
        if (sheet_of[k] < set.sheets.size()) set.details.push_back({sheet_of[k], d.x0, d.y0, d.x1, d.y1});
    }
    doc.details.clear();
    return set;
}

}  // namespace tavik
