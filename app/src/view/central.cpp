/*
 * Divides the central area into a tool column, a hint strip and up to four panes, and handles and
 * paints the drawing-sheet preview. The layout is pure arithmetic on the given rectangle: the
 * column is taken from the left, the hint strip from the top, and the panes share what remains.
 * For the preview, `sheet_interact` updates pan and zoom first; `paint_sheet` then derives one
 * scale and one sheet centre from them and maps every primitive through both.
 */
#include "view/central.hpp"

#include "base/format.hpp"

#include <algorithm>
#include <cmath>

namespace tavik {

std::size_t panes_shown(std::uint32_t pane_count) { return pane_count >= 1 && pane_count <= 3 ? pane_count : 4; }

// The answer decides whether `central_layout` takes 30 points off the top of the panes, so adding
// a tool here also moves the canvases while that tool is active.
bool tool_has_hint(Tool tool) {
    constexpr Tool hinted[] = {Tool::DrawFrame, Tool::QuickColumn, Tool::GridBeam,       Tool::PolygonArea,
                               Tool::QuickArea, Tool::RectArea,    Tool::SecondaryBeams, Tool::XBracing};
    return std::find(std::begin(hinted), std::end(hinted), tool) != std::end(hinted);
}

CentralLayout central_layout(ScreenRect r, WorkflowTab tab, Tool tool, std::uint32_t pane_count,
                             std::uint32_t active_pane) {
    CentralLayout out;
    // Without a tool column a margin of 2 points remains; with one, the content starts at 42,
    // which is the 40-point column plus the same gap.
    float left = r.x0 + 2.0f;
    if (tab == WorkflowTab::Model || tab == WorkflowTab::Loads) {
        out.tool_column = ScreenRect{r.x0, r.y0, r.x0 + 40.0f, r.y1};
        left = r.x0 + 42.0f;
    }
    out.content = {left, r.y0, r.x1, r.y1};
    // The report tab leaves before the hint strip and the panes are set, so `n_panes` stays 0 and
    // loops over the panes do nothing.
    if (tab == WorkflowTab::Report) {
        out.sheets = true;
        return out;
    }
    float top = r.y0;
    if (tool_has_hint(tool)) {
        out.hint_strip = ScreenRect{left, r.y0, r.x1, r.y0 + 30.0f};
        top = r.y0 + 30.0f;
    }
    const float w = r.x1 - left, h = r.y1 - top;
    // The panes stand 3 points either side of the middle, a gap of 6. With left at 42 and the
    // right edge at 1042, the left pane ends at 539 and the right one starts at 545.
    const float xm0 = left + w / 2 - 3, xm1 = left + w / 2 + 3, ym0 = top + h / 2 - 3, ym1 = top + h / 2 + 3;
    const float x1 = left + w, y1 = top + h;
    out.n_panes = panes_shown(pane_count);
    std::array<ScreenRect, 4> p{};
    switch (out.n_panes) {
        case 1:
            p[0] = {left, top, r.x1, r.y1};
            break;
        case 2:
            p[0] = {left, top, xm0, r.y1};
            p[1] = {xm1, top, x1, r.y1};
            break;
        case 3:
            // With three panes the first takes the whole right half, and the other two are stacked
            // on the left.
            p[0] = {xm1, top, x1, y1};
            p[1] = {left, top, xm0, ym0};
            p[2] = {left, ym1, xm0, y1};
            break;
        default:
            p[0] = {left, top, xm0, ym0};
            p[1] = {xm1, top, x1, ym0};
            p[2] = {left, ym1, xm0, y1};
            p[3] = {xm1, ym1, x1, y1};
            break;
    }
    for (std::size_t j = 0; j < out.n_panes; ++j) {
        out.panes[j].pane = p[j];
        out.panes[j].toolbar = {p[j].x0, p[j].y0, p[j].x1, p[j].y0 + 28.0f};
        // One point stays free between toolbar and canvas: a pane starting at y 100 has its
        // toolbar down to 128 and its canvas from 129.
        out.panes[j].canvas = {p[j].x0, p[j].y0 + 29.0f, p[j].x1, p[j].y1};
    }
    // An active index beyond the panes shown gives no outline.
    if (pane_count > 1 && active_pane < out.n_panes) out.outlined = active_pane;
    return out;
}

// ---------------------------------------------------------------- sheet preview

LayerPen fallback_pen(std::string_view) { return {}; }

namespace {
paint::Pt centre_of(ScreenRect r) { return rect_centre(r); }
}  // namespace

void sheet_interact(SheetPreview& s, ScreenRect area, const SheetInput& in) {
    // The wheel step divides by the zoom, so a zero, negative or NaN zoom is replaced here before
    // anything uses it.
    if (s.reset_view || !(s.zoom > 0.0f)) {
        s.zoom = 1.0f;
        s.pan = {};
        s.reset_view = false;
    }
    if (in.dragged) s.pan = {s.pan.x + in.drag_delta.x, s.pan.y + in.drag_delta.y};
    if (in.double_click) {
        s.zoom = 1.0f;
        s.pan = {};
    }
    if (in.hovered && in.scroll != 0.0f) {
        // A scroll of 100 points multiplies the zoom by 1.15. The lower limit also catches a large
        // negative scroll, whose factor would be zero or less.
        const float z = std::clamp(s.zoom * (1.0f + 0.0015f * in.scroll), 0.5f, 40.0f);
        if (in.pointer) {
            const paint::Pt c = centre_of(area);
            // Keeps the drawing point under the pointer fixed. From zoom 1 to 1.15 g is −0.15, so
            // with the pointer 100 points right of the sheet centre the pan moves 15 points left,
            // and the distance becomes 115 = 100 × 1.15. Since z is already clamped, g is 0 at a
            // limit and the sheet does not drift.
            const float g = 1.0f - z / s.zoom;
            s.pan = {s.pan.x + (in.pointer->x - (c.x + s.pan.x)) * g, s.pan.y + (in.pointer->y - (c.y + s.pan.y)) * g};
        }
        s.zoom = z;
    }
}

float sheet_pixels_per_unit(const Sheet& sheet, ScreenRect area, float zoom) {
    // The 40 points leave a margin of 20 on each side at zoom 1. An area of 840 × 640 and a sheet
    // of 420 × 297 give 1.905 and 2.020, and the smaller one lets the whole sheet fit.
    const float kx = (area.width() - 40.0f) / float(sheet.width);
    const float ky = (area.height() - 40.0f) / float(sheet.height);
    return std::fmin(kx, ky) * zoom;  // fmin skips a NaN quotient
}

// q is the screen position of the sheet's centre. In drawing units the sheet starts at `sheet.x`
// horizontally and at 0 vertically, with y upwards, hence the minus.
paint::Pt sheet_to_screen(const Sheet& sheet, paint::Pt q, float k, double x, double y) {
    return {q.x + float(x - sheet.x - sheet.width / 2.0) * k, q.y - float(y - sheet.height / 2.0) * k};
}

namespace {

// Growing the rectangle by a circle's radius never drops a visible circle; one just off a corner
// may still be drawn, which costs only time.
bool point_in_grown(ScreenRect r, paint::Pt p, float grow) {
    return p.x >= r.x0 - grow && p.x <= r.x1 + grow && p.y >= r.y0 - grow && p.y <= r.y1 + grow;
}

}  // namespace

void paint_sheet(const DrawingSet& set, std::size_t index, const SheetPreview& s, ScreenRect c, LayerPenFn pen_of,
                 bool english, paint::Painter& out) {
    // An index past the set returns before the clip is set, so nothing reaches the painter.
    if (index >= set.sheets.size()) return;
    const Sheet& sheet = set.sheets[index];
    paint::clip(out, {c.x0, c.y0}, {c.x1, c.y1});
    paint::rect(out, {c.x0, c.y0}, {c.x1, c.y1}, 0.0f, paint::Rgba{214, 219, 226, 255}, std::nullopt);
    const float k = sheet_pixels_per_unit(sheet, c, s.zoom);
    const paint::Pt centre = centre_of(c);
    const paint::Pt q{centre.x + s.pan.x, centre.y + s.pan.y};
    const paint::Pt half{float(sheet.width) * k / 2.0f, float(sheet.height) * k / 2.0f};
    // The shadow is the sheet's own rectangle moved by (3, 4) points; it has to come before the
    // white sheet, which covers all but its edge.
    paint::rect(out, {q.x - half.x + 3.0f, q.y - half.y + 4.0f}, {q.x + half.x + 3.0f, q.y + half.y + 4.0f}, 0.0f,
                paint::Rgba{0, 0, 0, 40}, std::nullopt);
    paint::rect(out, {q.x - half.x, q.y - half.y}, {q.x + half.x, q.y + half.y}, 0.0f, paint::Rgba{255, 255, 255, 255},
                std::nullopt);
    auto map = [&](double x, double y) { return sheet_to_screen(sheet, q, k, x, y); };
    const std::vector<std::size_t> none;
    // A sheet without an index list is painted as blank paper with its caption.
    const auto& indices = index < set.sheet_prims.size() ? set.sheet_prims[index] : none;
    for (std::size_t i : indices) {
        if (i >= set.prims.size()) continue;
        const Prim& pr = set.prims[i];
        const std::string_view layer = pr.layer < set.layers.size() ? std::string_view(set.layers[pr.layer]) : "";
        const LayerPen pen = (pen_of ? pen_of : fallback_pen)(layer);
        const paint::Rgba colour{pen.rgb[0], pen.rgb[1], pen.rgb[2], 255};
        // `sheet.scale` counts drawing units per millimetre of paper, so scale × k is points per
        // paper millimetre. At scale 50 and k 0.04 that is 2, and a 0.25 mm pen comes to 0.5
        // points, raised to 0.6 so that it stays visible.
        const float w = std::clamp(pen.width_mm * std::max(float(sheet.scale) * k, 1e-4f), 0.6f, 6.0f);
        switch (pr.kind) {
            case PrimKind::Line: {
                const paint::Pt a = map(pr.x1, pr.y1), b = map(pr.x2, pr.y2);
                // Only the bounding box is compared, so a diagonal that passes a corner of the
                // area is still handed on and left to the clip.
                if (std::max(a.x, b.x) + 2.0f < c.x0 || std::min(a.x, b.x) - 2.0f > c.x1 ||
                    std::max(a.y, b.y) + 2.0f < c.y0 || std::min(a.y, b.y) - 2.0f > c.y1)
                    break;
                paint::line(out, a, b, {w, colour});
                break;
            }
            case PrimKind::Circle: {
                const paint::Pt m = map(pr.cx, pr.cy);
                const float r = float(pr.radius) * k;
                if (!point_in_grown(c, m, r)) break;
                // Small bars are filled, with a radius of at least 1 point, because an outline
                // would no longer be readable at that size.
                if (layer == "R-BAR" && r < 6.0f)
                    paint::circle(out, m, std::max(r, 1.0f), colour, std::nullopt);
                else
                    paint::circle(out, m, r, std::nullopt, paint::Stroke{w, colour});
                break;
            }
            case PrimKind::Text: {
                const float size = std::min(float(pr.height) * k * 1.35f, 200.0f);
                const paint::Pt at = map(pr.x, pr.y);
                // Text too small to read is skipped, as is a NaN size. Only the anchor is tested,
                // so the wide margin of 400 points keeps text that starts outside and runs into
                // view.
                if (!(size >= 3.5f) || !point_in_grown(c, at, 400.0f)) break;
                paint::Text t{at, pr.centred ? paint::Anchor::Center : paint::Anchor::LeftBottom, pr.text, size,
                              colour};
                t.rotation = float(pr.rotation);
                paint::add(out, std::move(t));
                break;
            }
            case PrimKind::Quad: {
                std::vector<paint::Pt> pts;
                for (const auto& v : pr.points) pts.push_back(map(v[0], v[1]));
                paint::polygon(out, std::move(pts), colour, std::nullopt);
                break;
            }
            case PrimKind::Polygon: {
                if (pr.points.size() < 3) break;
                const paint::Pt p0 = map(pr.points[0][0], pr.points[0][1]);
                // Splits the outline into a fan around its first point: five points give the
                // triangles 0-1-2, 0-2-3 and 0-3-4.
                for (std::size_t t = 2; t < pr.points.size(); ++t)
                    paint::polygon(
                        out, {p0, map(pr.points[t - 1][0], pr.points[t - 1][1]), map(pr.points[t][0], pr.points[t][1])},
                        colour, std::nullopt);
                break;
            }
        }
    }
    // Dividing by the scale turns drawing units into paper millimetres: 42000 units at 1:100 read
    // as 420 mm.
    const std::string caption = sheet.title + " · 1:" + fixed0(sheet.scale) + " · " +
                                fixed0(sheet.width / sheet.scale) + "×" + fixed0(sheet.height / sheet.scale) +
                                " mm · " + fixed0(double(s.zoom) * 100.0) + " %";
    paint::text(out, {c.x0 + 10.0f, c.y1 - 8.0f}, paint::Anchor::LeftBottom, caption, 12.0f, {60, 70, 85, 255});
    paint::text(out, {c.x1 - 10.0f, c.y1 - 8.0f}, paint::Anchor::RightBottom,
                english ? "wheel: zoom · drag: pan · double-click: fit"
                        : "roda mouse: zoom · seret: geser · klik ganda: seluruh lembar",
                11.0f, {90, 100, 115, 255});
}

}  // namespace tavik
