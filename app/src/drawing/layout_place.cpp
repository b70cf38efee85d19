#include "drawing/layout_place.hpp"

#include "drawing/drawprev.hpp"
#include "drawing/layout_check.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tavik {

namespace {

constexpr double k_gap_paper = 0.1;     // paper mm of overlap that still counts as touching, as the check
constexpr double k_cell_paper = 20.0;   // paper mm, the side of a cell of the sheet's grid
constexpr int k_stack_reach = 12;       // line pitches across the baseline a text may move
constexpr int k_slide_reach = 10;       // steps along the baseline a text may move

struct Bounds {
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
};

Bounds bounds_of(const TextBox& b) {
    Bounds r;
    for (const DrawPt& p : b) r = {std::min(r.x0, p[0]), std::min(r.y0, p[1]), std::max(r.x1, p[0]), std::max(r.y1, p[1])};
    return r;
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

// Items filed by the grid cells their bounds touch.
struct Grid {
    double x0 = 0.0, y0 = 0.0, cell = 1.0;
    int nx = 1, ny = 1;
    std::vector<std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> seen;  // the query stamp an item was last visited with
    std::uint32_t stamp = 0;

    Grid(const Sheet& s, std::size_t n_items)
        : x0(s.x), y0(0.0), cell(k_cell_paper * s.scale),
          nx(std::max(1, int(std::ceil(s.width / cell)))), ny(std::max(1, int(std::ceil(s.height / cell)))),
          cells(std::size_t(nx) * std::size_t(ny)), seen(n_items, 0) {}

    int col(double x) const { return std::clamp(int(std::floor((x - x0) / cell)), 0, nx - 1); }
    int row(double y) const { return std::clamp(int(std::floor((y - y0) / cell)), 0, ny - 1); }

    void insert(std::uint32_t id, const Bounds& b) {
        for (int j = row(b.y0); j <= row(b.y1); ++j)
            for (int i = col(b.x0); i <= col(b.x1); ++i) cells[std::size_t(j) * std::size_t(nx) + std::size_t(i)].push_back(id);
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

bool is_rule_layer(std::string_view layer) { return layer == "S-FRAME" || layer == "S-TITLE"; }

// One text prim of the sheet, with the group (its entity's texts) it moves with.
struct Placed {
    std::size_t prim = 0;
    TextBox box{};
    Bounds b;
    std::uint32_t group = 0;
};

// The texts of one entity: moved together, or never.
struct Group {
    std::size_t entity = SIZE_MAX;  // SIZE_MAX: a text the pass may not move
    std::vector<std::uint32_t> members;  // into the sheet's Placed list
    double height = 0.0;  // model mm, the tallest member's text height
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
            const int da = 4 * a.across * a.across + a.along * a.along, db = 4 * b.across * b.across + b.along * b.along;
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
    std::vector<std::size_t> rules;  // prim indices of frame and title-block lines
    Grid text_grid, rule_grid;

    SheetPass(CadDoc& d, const PdfFonts& f, const Sheet& s, const std::vector<std::size_t>& prims)
        : doc(d), fonts(f), sheet(s), gap(k_gap_paper * s.scale), text_grid(s, 0), rule_grid(s, 0) {
        const double sc = s.scale;
        area = {s.x + 20.0 * sc, 10.0 * sc, s.x + s.width - 10.0 * sc, s.height - 10.0 * sc};
        std::vector<std::size_t> group_of_entity_seen;
        for (const std::size_t i : prims) {
            const Prim& p = doc.prims[i];
            const std::string_view layer = p.layer < doc.preview_layers.size() ? std::string_view(doc.preview_layers[p.layer]) : "";
            if (p.kind == PrimKind::Line && is_rule_layer(layer)) {
                rules.push_back(i);
                if (layer == "S-TITLE")
                    keep_out = {std::min({keep_out.x0, p.x1, p.x2}), std::min({keep_out.y0, p.y1, p.y2}),
                                std::max({keep_out.x1, p.x1, p.x2}), std::max({keep_out.y1, p.y1, p.y2})};
                continue;
            }
            if (p.kind != PrimKind::Text || p.text.empty() || !(p.height > 0.0)) continue;
            Prim shown = p;
            if (shown.text.find("%%") != std::string::npos) shown.text = shown_symbols(shown.text);
            Placed t{i, text_box(shown, fonts), {}, 0};
            t.b = bounds_of(t.box);
            if (!std::isfinite(t.b.x0) || !std::isfinite(t.b.y1)) continue;
            const std::size_t e = i < doc.prim_entity.size() ? doc.prim_entity[i] : SIZE_MAX;
            const bool movable = e < doc.entities.size() && !is_rule_layer(layer) && movable_kind(doc.entities[e].entity);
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
        for (std::uint32_t r = 0; r < rules.size(); ++r) {
            const Prim& l = doc.prims[rules[r]];
            rule_grid.insert(r, {std::min(l.x1, l.x2), std::min(l.y1, l.y2), std::max(l.x1, l.x2), std::max(l.y1, l.y2)});
        }
    }

    // Whether the group's texts, moved by (dx, dy), meet nothing placed and no rule line, and
    // stay inside the frame and out of the title block (unless they started there).
    bool free_at(const Group& g, std::uint32_t gi, double dx, double dy, bool check_area) {
        for (const std::uint32_t m : g.members) {
            const Placed& t = texts[m];
            const Bounds b = shifted(t.b, dx, dy);
            const TextBox box = shifted(t.box, dx, dy);
            if (check_area) {
                if (b.x0 < area.x0 || b.y0 < area.y0 || b.x1 > area.x1 || b.y1 > area.y1) return false;
                if (meet(b, keep_out, -gap)) return false;
            }
            if (text_grid.any_near(b, [&](std::uint32_t o) {
                    return texts[o].group != gi && meet(b, texts[o].b, gap) && boxes_overlap(box, texts[o].box, gap);
                }))
                return false;
            if (rule_grid.any_near(b, [&](std::uint32_t r) {
                    const Prim& l = doc.prims[rules[r]];
                    return segment_crosses(box, {l.x1, l.y1}, {l.x2, l.y2}, gap);
                }))
                return false;
        }
        return true;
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
            if (groups[gi].entity == SIZE_MAX) file(groups[gi]);
            else order.push_back(gi);
        }
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) { return groups[a].height > groups[b].height; });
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
            for (const std::uint32_t m : g.members) {
                const Bounds& b = texts[m].b;
                all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
            }
            const bool inside = all.x0 >= area.x0 && all.y0 >= area.y0 && all.x1 <= area.x1 && all.y1 <= area.y1 &&
                                !meet(all, keep_out, -gap);
            const double pitch = 1.25 * h * double(g.members.size()), step = std::max(0.25 * w, h);
            bool placed = false;
            for (const Offset& o : offsets()) {
                const double dx = o.across * pitch * fx / h + o.along * step * ex / w;
                const double dy = o.across * pitch * fy / h + o.along * step * ey / w;
                if (free_at(g, gi, dx, dy, inside)) {
                    move(g, dx, dy);
                    ++count.n_moved;
                    placed = true;
                    break;
                }
            }
            if (!placed) ++count.n_stuck;
            file(g);
        }
        return count;
    }
};

}  // namespace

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
