#include "drawing/layout_place.hpp"

#include "drawing/drawprev.hpp"
#include "drawing/layout_check.hpp"
#include "drawing/sheet_frame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tavik {

namespace {

constexpr double k_gap_paper = 0.1;    // paper mm a line may reach into a text's box, as the check
constexpr double k_cell_paper = 20.0;  // paper mm, the side of a cell of the sheet's grid
constexpr int k_stack_reach = 12;      // line pitches across the baseline a text may move
constexpr int k_slide_reach = 10;      // steps along the baseline a text may move

struct Bounds {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

Bounds bounds_of(const TextBox& b) {
    Bounds r;
    for (const DrawPt& p : b)
        r = {std::min(r.x0, p[0]), std::min(r.y0, p[1]), std::max(r.x1, p[0]), std::max(r.y1, p[1])};
    return r;
}

// The box of a text as it is shown, its DXF symbol codes as their signs.
TextBox shown_text_box(const Prim& t, const PdfFonts& fonts) {
    if (t.text.find("%%") == std::string::npos) return text_box(t, fonts);
    Prim shown = t;
    shown.text = shown_symbols(shown.text);
    return text_box(shown, fonts);
}

Bounds shifted(const Bounds& b, double dx, double dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

TextBox shifted(const TextBox& b, double dx, double dy) {
    TextBox out = b;
    for (DrawPt& p : out) p = {p[0] + dx, p[1] + dy};
    return out;
}

bool meet(const Bounds& a, const Bounds& b, double gap) {
    return a.x0 < b.x1 - gap && b.x0 < a.x1 - gap && a.y0 < b.y1 - gap && b.y0 < a.y1 - gap;
}

Bounds join(const Bounds& a, const Bounds& b) {
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

Bounds line_bounds(const Prim& l) {
    return {std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2)};
}

// The area inside the sheet's inner frame.
Bounds inner_area(const Sheet& s) {
    return {s.x + 20.0 * s.scale, 10.0 * s.scale, s.x + s.width - 10.0 * s.scale, s.height - 10.0 * s.scale};
}

// The box of the sheet's title-block lines; empty without them.
Bounds title_block_of(const CadDoc& doc, const std::vector<std::size_t>& prims) {
    Bounds out;
    for (const std::size_t i : prims) {
        const Prim& p = doc.prims[i];
        if (p.kind == PrimKind::Line && p.layer < doc.preview_layers.size() && doc.preview_layers[p.layer] == "S-TITLE")
            out = join(out, line_bounds(p));
    }
    return out;
}

// Items filed by the grid cells their bounds touch.
struct Grid {
    double x0 = 0.0, y0 = 0.0, cell = 1.0;
    int nx = 1, ny = 1;
    std::vector<std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> seen;  // the query stamp an item was last visited with
    std::uint32_t stamp = 0;

    Grid(const Sheet& s, std::size_t n_items)
        : x0(s.x),
          y0(0.0),
          cell(k_cell_paper * s.scale),
          nx(std::max(1, int(std::ceil(s.width / cell)))),
          ny(std::max(1, int(std::ceil(s.height / cell)))),
          cells(std::size_t(nx) * std::size_t(ny)),
          seen(n_items, 0) {}

    int col(double x) const { return std::clamp(int(std::floor((x - x0) / cell)), 0, nx - 1); }
    int row(double y) const { return std::clamp(int(std::floor((y - y0) / cell)), 0, ny - 1); }

    void insert(std::uint32_t id, const Bounds& b) {
        for (int j = row(b.y0); j <= row(b.y1); ++j)
            for (int i = col(b.x0); i <= col(b.x1); ++i)
                cells[std::size_t(j) * std::size_t(nx) + std::size_t(i)].push_back(id);
    }
    void remove(std::uint32_t id, const Bounds& b) {
        for (int j = row(b.y0); j <= row(b.y1); ++j)
            for (int i = col(b.x0); i <= col(b.x1); ++i) {
                auto& c = cells[std::size_t(j) * std::size_t(nx) + std::size_t(i)];
                c.erase(std::remove(c.begin(), c.end(), id), c.end());
            }
    }
    // Calls f(id) once for each item filed near b until it returns true; whether one did.
    template <class F>
    bool any_near(const Bounds& b, F&& f) {
        if (++stamp == 0) std::fill(seen.begin(), seen.end(), 0), stamp = 1;
        for (int j = row(b.y0); j <= row(b.y1); ++j)
            for (int i = col(b.x0); i <= col(b.x1); ++i)
                for (const std::uint32_t id : cells[std::size_t(j) * std::size_t(nx) + std::size_t(i)]) {
                    if (seen[id] == stamp) continue;
                    seen[id] = stamp;
                    if (f(id)) return true;
                }
        return false;
    }
};

// One text prim of the sheet, with the group (its entity's texts) it moves with.
struct Placed {
    std::size_t prim = 0;
    TextBox box{};
    Bounds b;
    std::uint32_t group = 0;
    bool bubble = false;  // a grid bubble's own text, free to sit at a bubble
};

// The texts of one entity: moved together, or never.
struct Group {
    std::size_t entity = SIZE_MAX;       // SIZE_MAX: a text the pass may not move
    std::vector<std::uint32_t> members;  // into the sheet's Placed list
    double height = 0.0;                 // model mm, the tallest member's text height
};

// Moves an entity's texts by (dx, dy): a text, a paragraph, or a dimension's text.
void move_entity_text(CadDoc& doc, std::size_t entity, double dx, double dy) {
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ent::Text> || std::is_same_v<T, ent::MText>) {
                v.x += dx, v.y += dy;
            } else if constexpr (std::is_same_v<T, ent::Dimension>) {
                v.text_x += dx, v.text_y += dy;
                const auto it = doc.block_index.find(v.block);
                if (it == doc.block_index.end()) return;
                for (CadEntity& e : doc.blocks[it->second].entities)
                    if (auto* t = std::get_if<ent::Text>(&e.entity)) t->x += dx, t->y += dy;
            }
        },
        doc.entities[entity].entity);
}

bool movable_kind(const Entity& e) {
    return std::holds_alternative<ent::Text>(e) || std::holds_alternative<ent::MText>(e) ||
           std::holds_alternative<ent::Dimension>(e);
}

// The offsets a text tries, nearest first: whole line pitches across its baseline, steps along it.
struct Offset {
    int across = 0, along = 0;
};
const std::vector<Offset>& offsets() {
    static const std::vector<Offset> k = [] {
        std::vector<Offset> out;
        for (int i = -k_stack_reach; i <= k_stack_reach; ++i)
            for (int j = -k_slide_reach; j <= k_slide_reach; ++j)
                if (i != 0 || j != 0) out.push_back({i, j});
        // a line pitch weighs as two steps along; ties go to the stack, then upwards and rightwards
        std::stable_sort(out.begin(), out.end(), [](Offset a, Offset b) {
            const int da = 4 * a.across * a.across + a.along * a.along,
                      db = 4 * b.across * b.across + b.along * b.along;
            if (da != db) return da < db;
            if (std::abs(a.along) != std::abs(b.along)) return std::abs(a.along) < std::abs(b.along);
            return std::tie(b.across, b.along) < std::tie(a.across, a.along);
        });
        return out;
    }();
    return k;
}

struct SheetPass {
    CadDoc& doc;
    const PdfFonts& fonts;
    const Sheet& sheet;
    double gap;
    Bounds area;      // inside the inner frame
    Bounds keep_out;  // the title block
    std::vector<Placed> texts;
    std::vector<Group> groups;
    std::vector<std::size_t> rules;    // prim indices of frame and title-block lines, then member lines
    std::vector<bool> member_rule;     // per rule, a member line: no obstacle to texts of its layer or entity
    std::vector<std::size_t> bubbles;  // prim indices of the grid bubbles' circles
    double clear;                      // model mm kept free round a text
    Grid text_grid, rule_grid, bubble_grid;

    SheetPass(CadDoc& d, const PdfFonts& f, const Sheet& s, const std::vector<std::size_t>& prims)
        : doc(d),
          fonts(f),
          sheet(s),
          gap(k_gap_paper * s.scale),
          area(inner_area(s)),
          keep_out(title_block_of(d, prims)),
          clear(text_clearance(s.scale)),
          text_grid(s, 0),
          rule_grid(s, 0),
          bubble_grid(s, 0) {
        std::vector<std::size_t> group_of_entity_seen;
        for (const std::size_t i : prims) {
            const Prim& p = doc.prims[i];
            const std::string_view layer =
                p.layer < doc.preview_layers.size() ? std::string_view(doc.preview_layers[p.layer]) : "";
            if (p.kind == PrimKind::Line && is_member_layer(layer)) {
                rules.push_back(i);
                member_rule.push_back(true);
                continue;
            }
            if (p.kind == PrimKind::Line && is_rule_layer(layer)) {
                rules.push_back(i);
                member_rule.push_back(false);
                continue;
            }
            if (p.kind == PrimKind::Circle && is_bubble_layer(layer)) {
                bubbles.push_back(i);
                continue;
            }
            if (p.kind != PrimKind::Text || p.text.empty() || !(p.height > 0.0)) continue;
            Placed t{i, shown_text_box(p, fonts), {}, 0};
            t.b = bounds_of(t.box);
            if (!std::isfinite(t.b.x0) || !std::isfinite(t.b.y1)) continue;
            t.bubble = is_bubble_layer(layer);
            const std::size_t e = i < doc.prim_entity.size() ? doc.prim_entity[i] : SIZE_MAX;
            const bool movable =
                e < doc.entities.size() && !is_rule_layer(layer) && movable_kind(doc.entities[e].entity);
            // a paragraph's lines come one after another: the group of the text before, when it is the same entity
            if (movable && !groups.empty() && groups.back().entity == e) {
                t.group = std::uint32_t(groups.size() - 1);
            } else {
                t.group = std::uint32_t(groups.size());
                groups.push_back({movable ? e : SIZE_MAX, {}, 0.0});
            }
            groups[t.group].members.push_back(std::uint32_t(texts.size()));
            groups[t.group].height = std::max(groups[t.group].height, p.height);
            texts.push_back(t);
        }
        text_grid = Grid(s, texts.size());
        rule_grid = Grid(s, rules.size());
        for (std::uint32_t r = 0; r < rules.size(); ++r) rule_grid.insert(r, line_bounds(doc.prims[rules[r]]));
        bubble_grid = Grid(s, bubbles.size());
        for (std::uint32_t c = 0; c < bubbles.size(); ++c) {
            const Prim& q = doc.prims[bubbles[c]];
            bubble_grid.insert(c, {q.cx - q.radius, q.cy - q.radius, q.cx + q.radius, q.cy + q.radius});
        }
    }

    // Whether the group's texts, moved by (dx, dy), meet nothing placed and no rule line, and
    // (for a new place) stay inside the frame and out of the title block, unless they started there.
    bool free_at(const Group& g, std::uint32_t gi, double dx, double dy, bool check_area, bool in_title_block = false,
                 bool may_jump = true) {
        if (!may_jump && (dx != 0.0 || dy != 0.0) && jumps_a_member(g, dx, dy)) return false;
        for (const std::uint32_t m : g.members) {
            const Placed& t = texts[m];
            const Bounds b = shifted(t.b, dx, dy);
            const TextBox box = shifted(t.box, dx, dy);
            if (check_area) {
                if (b.x0 < area.x0 || b.y0 < area.y0 || b.x1 > area.x1 || b.y1 > area.y1) return false;
                if (!in_title_block && meet(b, keep_out, -gap)) return false;
            }
            const Bounds reach{b.x0 - clear, b.y0 - clear, b.x1 + clear, b.y1 + clear};
            if (text_grid.any_near(reach, [&](std::uint32_t o) {
                    return texts[o].group != gi && meet(b, texts[o].b, -clear) &&
                           boxes_overlap(box, texts[o].box, -clear);
                }))
                return false;
            const Prim& own = doc.prims[t.prim];
            if (!t.bubble && bubble_grid.any_near(reach, [&](std::uint32_t c) {
                    const Prim& q = doc.prims[bubbles[c]];
                    return box_meets_circle(box, {q.cx, q.cy}, q.radius, clear);
                }))
                return false;
            if (rule_grid.any_near(b, [&](std::uint32_t r) {
                    const Prim& l = doc.prims[rules[r]];
                    if (member_rule[r] &&
                        (l.layer == own.layer || (g.entity != SIZE_MAX && entity_of(rules[r]) == g.entity)))
                        return false;
                    return segment_crosses(box, {l.x1, l.y1}, {l.x2, l.y2}, gap);
                }))
                return false;
        }
        return true;
    }

    // Whether the group's middle, moved by (dx, dy), passes over a member line: a label keeps to
    // its side of the beams and columns round it, in the panel or bay it names.
    bool jumps_a_member(const Group& g, double dx, double dy) {
        const Placed& t = texts[g.members.front()];
        const Prim& own = doc.prims[t.prim];
        const DrawPt a{(t.box[0][0] + t.box[2][0]) / 2, (t.box[0][1] + t.box[2][1]) / 2}, e{a[0] + dx, a[1] + dy};
        const Bounds path{std::min(a[0], e[0]), std::min(a[1], e[1]), std::max(a[0], e[0]), std::max(a[1], e[1])};
        const auto side = [](DrawPt p, DrawPt q, DrawPt r) {
            return (q[0] - p[0]) * (r[1] - p[1]) - (q[1] - p[1]) * (r[0] - p[0]);
        };
        return rule_grid.any_near(path, [&](std::uint32_t r) {
            if (!member_rule[r]) return false;
            const Prim& l = doc.prims[rules[r]];
            if (l.layer == own.layer || (g.entity != SIZE_MAX && entity_of(rules[r]) == g.entity)) return false;
            const DrawPt p{l.x1, l.y1}, q{l.x2, l.y2};
            const double s1 = side(p, q, a), s2 = side(p, q, e), s3 = side(a, e, p), s4 = side(a, e, q);
            return ((s1 > 0.0 && s2 < 0.0) || (s1 < 0.0 && s2 > 0.0)) &&
                   ((s3 > 0.0 && s4 < 0.0) || (s3 < 0.0 && s4 > 0.0));
        });
    }

    std::size_t entity_of(std::size_t prim) const {
        return prim < doc.prim_entity.size() ? doc.prim_entity[prim] : SIZE_MAX;
    }

    void file(const Group& g) {
        for (const std::uint32_t m : g.members) text_grid.insert(m, texts[m].b);
    }

    void move(Group& g, double dx, double dy) {
        for (const std::uint32_t m : g.members) {
            Placed& t = texts[m];
            t.box = shifted(t.box, dx, dy);
            t.b = shifted(t.b, dx, dy);
            Prim& p = doc.prims[t.prim];
            p.x += dx, p.y += dy;
        }
        move_entity_text(doc, g.entity, dx, dy);
    }

    PlacementCount run() {
        PlacementCount count;
        // 1. the texts that keep their places, then 2. the others, the tallest first
        std::vector<std::uint32_t> order;
        for (std::uint32_t gi = 0; gi < groups.size(); ++gi) {
            if (groups[gi].entity == SIZE_MAX)
                file(groups[gi]);
            else
                order.push_back(gi);
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return groups[a].height > groups[b].height; });
        for (const std::uint32_t gi : order) {
            Group& g = groups[gi];
            if (free_at(g, gi, 0.0, 0.0, false)) {
                file(g);
                continue;
            }
            // the steps in the first member's own directions: a line pitch across, a quarter length along
            const TextBox& box = texts[g.members.front()].box;
            const double ex = box[1][0] - box[0][0], ey = box[1][1] - box[0][1], w = std::hypot(ex, ey);
            const double fx = box[3][0] - box[0][0], fy = box[3][1] - box[0][1], h = std::hypot(fx, fy);
            if (!(w > 0.0) || !(h > 0.0)) {
                file(g);
                continue;
            }
            Bounds all;
            for (const std::uint32_t m : g.members) all = join(all, texts[m].b);
            // a text that would not fit inside the frame anywhere may go where it can
            const bool fits = all.x1 - all.x0 <= area.x1 - area.x0 && all.y1 - all.y0 <= area.y1 - area.y0;
            const bool in_title_block = meet(all, keep_out, -gap);
            const double pitch = 1.25 * h * double(g.members.size()), step = std::max(0.25 * w, h);
            // first on its own side of the members round it; only where it has no room there, beyond them
            bool placed = false;
            for (const bool may_jump : {false, true})
                for (const Offset& o : offsets()) {
                    if (placed) break;
                    const double dx = o.across * pitch * fx / h + o.along * step * ex / w;
                    const double dy = o.across * pitch * fy / h + o.along * step * ey / w;
                    if (free_at(g, gi, dx, dy, fits, in_title_block, may_jump)) {
                        move(g, dx, dy);
                        ++count.n_moved;
                        placed = true;
                    }
                }
            if (!placed) ++count.n_stuck;
            file(g);
        }
        return count;
    }
};

}  // namespace

namespace {

// A sheet's title without its number in front ("S-12 DETAIL X" → "DETAIL X").
std::string_view unnumbered(std::string_view title) {
    const auto cut = title.find(' ');
    return cut == std::string_view::npos ? title : title.substr(cut + 1);
}

}  // namespace

std::string continuation_title(std::span<const Sheet> sheets, std::string_view own) {
    std::string_view base = own;
    if (const auto open = own.rfind(" (");
        open != std::string_view::npos && own.ends_with(')') && own.size() > open + 3 &&
        std::all_of(own.begin() + open + 2, own.end() - 1, [](char c) { return c >= '0' && c <= '9'; }))
        base = own.substr(0, open);
    std::size_t highest = 1;
    for (const Sheet& sh : sheets) {
        const std::string_view t = unnumbered(sh.title);
        if (t.size() < base.size() + 4 || !t.starts_with(base) || t.substr(base.size(), 2) != " (" || !t.ends_with(')'))
            continue;
        const std::string_view digits = t.substr(base.size() + 2, t.size() - base.size() - 3);
        if (digits.empty() || digits.size() > 6 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        highest = std::max<std::size_t>(highest, std::stoul(std::string(digits)));
    }
    return std::string(base) + " (" + std::to_string(highest + 1) + ")";
}

namespace {

constexpr double k_detail_margin_paper = 4.0;  // paper mm kept free round a detail's frame
constexpr double k_detail_cell_paper = 2.0;    // paper mm, the side of a cell of the free-space search

Bounds prim_bounds(const Prim& p, const PdfFonts& fonts) {
    switch (p.kind) {
        case PrimKind::Line:
            return line_bounds(p);
        case PrimKind::Circle:
            return {p.cx - p.radius, p.cy - p.radius, p.cx + p.radius, p.cy + p.radius};
        case PrimKind::Text: {
            if (p.text.empty() || !(p.height > 0.0)) return {};
            return bounds_of(shown_text_box(p, fonts));
        }
        case PrimKind::Quad:
        case PrimKind::Polygon: {
            Bounds b;
            for (const DrawPt& q : p.points)
                b = {std::min(b.x0, q[0]), std::min(b.y0, q[1]), std::max(b.x1, q[0]), std::max(b.y1, q[1])};
            return b;
        }
    }
    return {};
}

bool finite(const Bounds& b) {
    return std::isfinite(b.x0) && std::isfinite(b.y0) && std::isfinite(b.x1) && std::isfinite(b.y1);
}

void translate(Prim& p, double dx, double dy) {
    p.x1 += dx, p.x2 += dx, p.y1 += dy, p.y2 += dy;
    p.cx += dx, p.cy += dy;
    p.x += dx, p.y += dy;
    for (DrawPt& q : p.points) q = {q[0] + dx, q[1] + dy};
}

void translate(DrawPt& q, double dx, double dy) { q = {q[0] + dx, q[1] + dy}; }

void translate(CadDoc& doc, Entity& e, double dx, double dy) {
    std::visit(
        [&](auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, ent::Line>) {
                v.x1 += dx, v.x2 += dx, v.y1 += dy, v.y2 += dy;
            } else if constexpr (std::is_same_v<T, ent::LwPolyline>) {
                for (DrawPt& q : v.points) translate(q, dx, dy);
            } else if constexpr (std::is_same_v<T, ent::Circle> || std::is_same_v<T, ent::Arc>) {
                v.cx += dx, v.cy += dy;
            } else if constexpr (std::is_same_v<T, ent::Text> || std::is_same_v<T, ent::MText> ||
                                 std::is_same_v<T, ent::Insert> || std::is_same_v<T, ent::AttDef>) {
                v.x += dx, v.y += dy;
            } else if constexpr (std::is_same_v<T, ent::Solid>) {
                for (DrawPt* q : {&v.p1, &v.p2, &v.p3, &v.p4}) translate(*q, dx, dy);
            } else if constexpr (std::is_same_v<T, ent::Hatch>) {
                for (auto& loop : v.loops)
                    for (DrawPt& q : loop) translate(q, dx, dy);
            } else if constexpr (std::is_same_v<T, ent::Dimension>) {
                v.x1 += dx, v.x2 += dx, v.y1 += dy, v.y2 += dy;
                v.line_x += dx, v.line_y += dy, v.text_x += dx, v.text_y += dy;
                // its anonymous block is its own, drawn in model coordinates
                const auto it = doc.block_index.find(v.block);
                if (it != doc.block_index.end())
                    for (CadEntity& b : doc.blocks[it->second].entities) translate(doc, b.entity, dx, dy);
            }
            // a viewport stays: the layouts hold them, not the model
        },
        e);
}

void move_detail(CadDoc& doc, DetailSpan& d, double dx, double dy) {
    for (std::size_t k = d.first_entity; k < d.end_entity && k < doc.entities.size(); ++k)
        translate(doc, doc.entities[k].entity, dx, dy);
    for (std::size_t k = d.first_prim; k < d.end_prim && k < doc.prims.size(); ++k) translate(doc.prims[k], dx, dy);
    d.x0 += dx, d.x1 += dx, d.y0 += dy, d.y1 += dy;
}

Bounds frame_of(const DetailSpan& d) { return {d.x0, d.y0, d.x1, d.y1}; }

// The sheet's cells taken by what is drawn, the border and the title block, with their sums
// for the free-space search.
struct Occupancy {
    double x0 = 0.0, cell = 1.0;
    int nx = 1, ny = 1;
    std::vector<std::uint8_t> taken;
    std::vector<std::uint32_t> sums;  // (nx + 1) × (ny + 1), taken cells below and left of a corner

    explicit Occupancy(const Sheet& s)
        : x0(s.x),
          cell(k_detail_cell_paper * s.scale),
          nx(std::max(1, int(std::ceil(s.width / cell)))),
          ny(std::max(1, int(std::ceil(s.height / cell)))),
          taken(std::size_t(nx) * std::size_t(ny), 0) {}

    void take(const Bounds& b) {
        if (!finite(b)) return;
        const int i0 = std::clamp(int(std::floor((b.x0 - x0) / cell)), 0, nx - 1),
                  i1 = std::clamp(int(std::floor((b.x1 - x0) / cell)), 0, nx - 1);
        const int j0 = std::clamp(int(std::floor(b.y0 / cell)), 0, ny - 1),
                  j1 = std::clamp(int(std::floor(b.y1 / cell)), 0, ny - 1);
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) taken[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = 1;
    }
    void take_line(const Prim& l) {
        const double len = std::hypot(l.x2 - l.x1, l.y2 - l.y1);
        const int n = std::clamp(int(std::ceil(2.0 * len / cell)), 1, 100000);
        for (int k = 0; k <= n; ++k) {
            const double t = double(k) / double(n), x = l.x1 + t * (l.x2 - l.x1), y = l.y1 + t * (l.y2 - l.y1);
            take({x, y, x, y});
        }
    }
    // Everything off the area inside the border.
    void take_outside(const Bounds& area) {
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const double cx0 = x0 + i * cell, cy0 = j * cell;
                if (cx0 < area.x0 || cy0 < area.y0 || cx0 + cell > area.x1 || cy0 + cell > area.y1)
                    taken[std::size_t(j) * std::size_t(nx) + std::size_t(i)] = 1;
            }
    }
    void sum() {
        sums.assign(std::size_t(nx + 1) * std::size_t(ny + 1), 0);
        const auto at = [&](int i, int j) -> std::uint32_t& {
            return sums[std::size_t(j) * std::size_t(nx + 1) + std::size_t(i)];
        };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                at(i + 1, j + 1) =
                    taken[std::size_t(j) * std::size_t(nx) + std::size_t(i)] + at(i, j + 1) + at(i + 1, j) - at(i, j);
    }
    // Whether the box covers no taken cell where it is.
    bool free_box(const Bounds& b) const {
        if (!finite(b)) return true;
        const int i0 = std::clamp(int(std::floor((b.x0 - x0) / cell)), 0, nx - 1),
                  i1 = std::clamp(int(std::floor((b.x1 - x0) / cell)), 0, nx - 1);
        const int j0 = std::clamp(int(std::floor(b.y0 / cell)), 0, ny - 1),
                  j1 = std::clamp(int(std::floor(b.y1 / cell)), 0, ny - 1);
        return free_cells(i0, j0, i1 - i0 + 1, j1 - j0 + 1);
    }
    bool free_cells(int i, int j, int w, int h) const {
        const auto at = [&](int a, int b) { return sums[std::size_t(b) * std::size_t(nx + 1) + std::size_t(a)]; };
        return at(i + w, j + h) + at(i, j) - at(i, j + h) - at(i + w, j) == 0;
    }
    // The offset to the nearest place where a box of that size, its lower-left corner on a cell
    // corner, covers no taken cell; none when no place is free.
    std::optional<std::pair<double, double>> nearest_free(const Bounds& b) const {
        const int w = int(std::ceil((b.x1 - b.x0) / cell)), h = int(std::ceil((b.y1 - b.y0) / cell));
        std::optional<std::pair<double, double>> best;
        double best_d = INFINITY;
        for (int j = 0; j + h <= ny; ++j)
            for (int i = 0; i + w <= nx; ++i) {
                const double dx = x0 + i * cell - b.x0, dy = j * cell - b.y0, d = dx * dx + dy * dy;
                if (d < best_d && free_cells(i, j, w, h)) best = std::pair{dx, dy}, best_d = d;
            }
        return best;
    }
};

Bounds widened(const Bounds& b, double by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

// The sheet's free space for the details: taken by the border, the title block, what is drawn
// outside the details still to come, and the frames of the details placed so far.
Occupancy occupancy_of(const CadDoc& doc, const PdfFonts& fonts, const Sheet& s, const std::vector<std::size_t>& prims,
                       const std::vector<bool>& in_detail, const std::vector<Bounds>& placed) {
    Occupancy o(s);
    o.take_outside(inner_area(s));
    o.take(title_block_of(doc, prims));
    for (const std::size_t i : prims) {
        if (i < in_detail.size() && in_detail[i]) continue;
        const Prim& p = doc.prims[i];
        const bool frame = p.layer < doc.preview_layers.size() && doc.preview_layers[p.layer] == "S-FRAME";
        if (frame) continue;
        if (p.kind == PrimKind::Line)
            o.take_line(p);
        else
            o.take(prim_bounds(p, fonts));
    }
    const double margin = k_detail_margin_paper * s.scale;
    for (const Bounds& b : placed) o.take(widened(b, margin));
    o.sum();
    return o;
}

}  // namespace

void frame_details(CadDoc& doc, const PdfFonts& fonts) {
    for (DetailSpan& d : doc.details) {
        Bounds b;
        for (std::size_t k = d.first_prim; k < d.end_prim && k < doc.prims.size(); ++k)
            b = join(b, prim_bounds(doc.prims[k], fonts));
        if (!finite(b)) b = {0.0, 0.0, 0.0, 0.0};
        d.x0 = b.x0, d.y0 = b.y0, d.x1 = b.x1, d.y1 = b.y1;
    }
}

PlacementCount place_sheet_details(CadDoc& doc, const PdfFonts& fonts) {
    PlacementCount count;
    frame_details(doc, fonts);
    if (doc.details.empty()) return count;
    const std::size_t n_sheets = doc.sheets.size();
    // 1. the details of each sheet, by the sheet that holds a detail's middle
    std::vector<std::vector<std::size_t>> on_sheet(n_sheets);
    const std::vector<std::size_t> sheet_of = sheet_of_details(doc.details, doc.sheets);
    for (std::size_t k = 0; k < doc.details.size(); ++k)
        if (sheet_of[k] < n_sheets) on_sheet[sheet_of[k]].push_back(k);
    std::vector<bool> in_detail(doc.prims.size(), false);
    for (const DetailSpan& d : doc.details)
        for (std::size_t k = d.first_prim; k < d.end_prim && k < in_detail.size(); ++k) in_detail[k] = true;
    // 2. sheet by sheet: a detail that meets a detail before it, or the title block, moves
    const auto by_sheet = file_by_sheet(doc.prims, doc.sheets);
    for (std::size_t s = 0; s < n_sheets; ++s) {
        if (on_sheet[s].empty()) continue;
        const Sheet sheet = doc.sheets[s];
        const double gap = k_gap_paper * sheet.scale;
        const Bounds title_block = title_block_of(doc, by_sheet[s]);
        std::vector<Bounds> placed;
        std::optional<std::size_t> next_sheet;  // the sheet of the details with no room here
        std::vector<std::size_t> next_prims;    // its frame and title block
        std::vector<Bounds> placed_next;
        for (const std::size_t k : on_sheet[s]) {
            DetailSpan& d = doc.details[k];
            const Bounds f = frame_of(d);
            const bool clash =
                meet(f, title_block, gap) ||
                std::any_of(placed.begin(), placed.end(), [&](const Bounds& b) { return meet(f, b, gap); }) ||
                (d.clear_of_drawing && !occupancy_of(doc, fonts, sheet, by_sheet[s], in_detail, {}).free_box(f));
            if (!clash) {
                placed.push_back(f);
                continue;
            }
            const double margin = k_detail_margin_paper * sheet.scale;
            const Occupancy here = occupancy_of(doc, fonts, sheet, by_sheet[s], in_detail, placed);
            if (const auto at = here.nearest_free(widened(f, margin))) {
                move_detail(doc, d, at->first, at->second);
                placed.push_back(frame_of(d));
                ++count.n_moved;
                continue;
            }
            // 3. onto a sheet of its own, at the same place on the paper, or the nearest free one there
            if (!next_sheet) {
                const std::string title = continuation_title(doc.sheets, unnumbered(sheet.title));
                const double scale_before = doc.sheet_scale;
                const std::size_t first = doc.prims.size();
                draw_title_block(doc, title, sheet.scale);
                doc.sheet_scale = scale_before;
                next_sheet = doc.sheets.size() - 1;
                next_prims.resize(doc.prims.size() - first);
                std::iota(next_prims.begin(), next_prims.end(), first);
                in_detail.resize(doc.prims.size(), false);
            }
            const Sheet there = doc.sheets[*next_sheet];
            move_detail(doc, d, there.x - sheet.x, 0.0);
            const Bounds g = frame_of(d);
            const bool next_clash =
                meet(g, title_block_of(doc, next_prims), gap) ||
                std::any_of(placed_next.begin(), placed_next.end(), [&](const Bounds& b) { return meet(g, b, gap); });
            if (next_clash) {
                const Occupancy next = occupancy_of(doc, fonts, there, next_prims, in_detail, placed_next);
                if (const auto at = next.nearest_free(widened(g, margin))) move_detail(doc, d, at->first, at->second);
            }
            placed_next.push_back(frame_of(d));
            ++count.n_moved;
        }
    }
    return count;
}

PlacementCount place_sheet_texts(CadDoc& doc, const PdfFonts& fonts) {
    PlacementCount total;
    const auto by_sheet = file_by_sheet(doc.prims, doc.sheets);
    for (std::size_t s = 0; s < doc.sheets.size(); ++s) {
        SheetPass pass(doc, fonts, doc.sheets[s], by_sheet[s]);
        const PlacementCount c = pass.run();
        total.n_moved += c.n_moved;
        total.n_stuck += c.n_stuck;
    }
    return total;
}

}  // namespace tavik
