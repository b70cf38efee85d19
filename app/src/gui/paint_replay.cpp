#include "gui/paint_replay.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <unordered_map>
#include <variant>

namespace tavik {

namespace {
float cross(paint::Pt o, paint::Pt a, paint::Pt b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }
}  // namespace

std::vector<std::array<paint::Pt, 2>> dash_segments(std::span<const paint::Pt> pts, float dash, float gap) {
    std::vector<std::array<paint::Pt, 2>> out;
    if (pts.size() < 2 || !(dash > 0.0f)) return out;
    gap = std::max(gap, 0.0f);
    bool on = true;
    float left = dash;  // of the current dash or gap
    for (std::size_t k = 1; k < pts.size(); ++k) {
        paint::Pt a = pts[k - 1];
        const paint::Pt b = pts[k];
        float len = std::hypot(b.x - a.x, b.y - a.y);
        if (!(len > 0.0f)) continue;
        const paint::Pt u{(b.x - a.x) / len, (b.y - a.y) / len};
        while (len > 0.0f) {
            const float step = std::min(left, len);
            const paint::Pt e{a.x + u.x * step, a.y + u.y * step};
            if (on) out.push_back({a, e});  // a dash round a corner is two pieces
            a = e;
            len -= step;
            left -= step;
            if (left <= 0.0f) {
                on = !on || !(gap > 0.0f);
                left = on ? dash : gap;
            }
        }
    }
    return out;
}

bool polygon_is_convex(std::span<const paint::Pt> p) {
    const std::size_t n = p.size();
    if (n < 4) return true;
    int sign = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const float c = cross(p[k], p[(k + 1) % n], p[(k + 2) % n]);
        if (c == 0.0f) continue;
        const int s = c > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

std::vector<std::uint32_t> ear_clip(std::span<const paint::Pt> p) {
    std::vector<std::uint32_t> tris;
    const std::size_t n = p.size();
    if (n < 3) return tris;
    float area2 = 0.0f;
    for (std::size_t k = 0; k < n; ++k) area2 += p[k].x * p[(k + 1) % n].y - p[(k + 1) % n].x * p[k].y;
    const float orient = area2 >= 0.0f ? 1.0f : -1.0f;  // the winding's sign
    std::vector<std::uint32_t> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = std::uint32_t(k);
    auto inside = [&](paint::Pt q, paint::Pt a, paint::Pt b, paint::Pt c) {
        return orient * cross(a, b, q) >= 0 && orient * cross(b, c, q) >= 0 && orient * cross(c, a, q) >= 0;
    };
    std::size_t guard = 0;
    while (v.size() > 3 && guard < 4 * n * n) {
        bool clipped = false;
        for (std::size_t k = 0; k < v.size(); ++k, ++guard) {
            const std::size_t m = v.size();
            const std::uint32_t ia = v[(k + m - 1) % m], ib = v[k], ic = v[(k + 1) % m];
            if (orient * cross(p[ia], p[ib], p[ic]) <= 0.0f) continue;  // reflex or flat corner
            bool empty = true;
            for (std::uint32_t other : v) {
                if (other == ia || other == ib || other == ic) continue;
                if (inside(p[other], p[ia], p[ib], p[ic])) {
                    empty = false;
                    break;
                }
            }
            if (!empty) continue;
            tris.insert(tris.end(), {ia, ib, ic});
            v.erase(v.begin() + std::ptrdiff_t(k));
            clipped = true;
            break;
        }
        if (!clipped) break;  // self-touching or degenerate: the rest as a fan
    }
    for (std::size_t k = 1; k + 1 < v.size(); ++k) tris.insert(tris.end(), {v[0], v[k], v[k + 1]});
    return tris;
}

std::vector<MeshChunk> chunk_mesh(const paint::Mesh& mesh, std::size_t max_vertices) {
    std::vector<MeshChunk> out;
    max_vertices = std::clamp<std::size_t>(max_vertices, 3, 65535);
    std::unordered_map<std::uint32_t, std::uint16_t> local;
    MeshChunk cur;
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const std::uint32_t tri[3] = {mesh.indices[t], mesh.indices[t + 1], mesh.indices[t + 2]};
        if (tri[0] >= mesh.vertices.size() || tri[1] >= mesh.vertices.size() || tri[2] >= mesh.vertices.size())
            continue;
        std::size_t fresh = 0;
        for (std::uint32_t i : tri) fresh += local.count(i) ? 0 : 1;
        if (cur.vertices.size() + fresh > max_vertices) {
            out.push_back(std::move(cur));
            cur = {};
            local.clear();
        }
        for (std::uint32_t i : tri) {
            auto [it, added] = local.try_emplace(i, std::uint16_t(cur.vertices.size()));
            if (added) cur.vertices.push_back(i);
            cur.indices.push_back(it->second);
        }
    }
    if (!cur.indices.empty()) out.push_back(std::move(cur));
    return out;
}

paint::Pt turned_on_screen(paint::Pt p, paint::Pt pivot, float degrees) {
    const float a = degrees * float(std::numbers::pi / 180.0);
    const float c = std::cos(a), s = std::sin(a), dx = p.x - pivot.x, dy = p.y - pivot.y;
    return {pivot.x + dx * c + dy * s, pivot.y - dx * s + dy * c};  // y down: counter-clockwise as seen
}

paint::Pt imgui_text_size(std::string_view text, float size, bool) {
    const ImVec2 s = ImGui::GetFont()->CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size());
    return {s.x, s.y};
}

namespace {

ImU32 col(paint::Rgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }
ImVec2 v2(paint::Pt p) { return {p.x, p.y}; }

void fill_triangles(ImDrawList* dl, std::span<const paint::Pt> pts, std::span<const std::uint32_t> tris, ImU32 c) {
    if (tris.empty()) return;
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    dl->PrimReserve(int(tris.size()), int(tris.size()));
    for (std::uint32_t i : tris) {
        dl->PrimWriteIdx(ImDrawIdx(dl->_VtxCurrentIdx));
        dl->PrimWriteVtx(v2(pts[i]), uv, c);
    }
}

void polygon(ImDrawList* dl, const paint::Polygon& p) {
    if (p.points.size() < 2) return;
    std::vector<ImVec2> v;
    v.reserve(p.points.size());
    for (const auto& q : p.points) v.push_back(v2(q));
    if (p.fill && p.points.size() >= 3) {
        if (polygon_is_convex(p.points))
            dl->AddConvexPolyFilled(v.data(), int(v.size()), col(*p.fill));
        else
            fill_triangles(dl, p.points, ear_clip(p.points), col(*p.fill));
    }
    if (p.stroke) dl->AddPolyline(v.data(), int(v.size()), col(p.stroke->color), ImDrawFlags_Closed, p.stroke->width);
}

void mesh(ImDrawList* dl, const paint::Mesh& m) {
    const ImVec2 uv = dl->_Data->TexUvWhitePixel;
    for (const MeshChunk& chunk : chunk_mesh(m)) {
        dl->PrimReserve(int(chunk.indices.size()), int(chunk.vertices.size()));
        const unsigned int base = dl->_VtxCurrentIdx;
        for (std::uint32_t i : chunk.vertices) dl->PrimWriteVtx(v2(m.vertices[i].pos), uv, col(m.vertices[i].color));
        for (std::uint16_t i : chunk.indices) dl->PrimWriteIdx(ImDrawIdx(base + i));
    }
}

}  // namespace

void replay(const paint::Painter& painter, ImDrawList* dl) {
    bool clipped = false;
    for (const paint::Primitive& prim : painter.prims) {
        std::visit(
            [&](const auto& q) {
                using T = std::decay_t<decltype(q)>;
                if constexpr (std::is_same_v<T, paint::Line>) {
                    dl->AddLine(v2(q.a), v2(q.b), col(q.stroke.color), q.stroke.width);
                } else if constexpr (std::is_same_v<T, paint::DashedLine>) {
                    for (const auto& s : dash_segments(q.points, q.dash, q.gap))
                        dl->AddLine(v2(s[0]), v2(s[1]), col(q.stroke.color), q.stroke.width);
                } else if constexpr (std::is_same_v<T, paint::Circle>) {
                    if (q.fill) dl->AddCircleFilled(v2(q.centre), q.radius, col(*q.fill));
                    if (q.stroke) dl->AddCircle(v2(q.centre), q.radius, col(q.stroke->color), 0, q.stroke->width);
                } else if constexpr (std::is_same_v<T, paint::Rect>) {
                    if (q.fill) dl->AddRectFilled(v2(q.min), v2(q.max), col(*q.fill), q.rounding);
                    if (q.stroke)
                        dl->AddRect(v2(q.min), v2(q.max), col(q.stroke->color), q.rounding, 0, q.stroke->width);
                } else if constexpr (std::is_same_v<T, paint::Polygon>) {
                    polygon(dl, q);
                } else if constexpr (std::is_same_v<T, paint::Text>) {
                    const paint::Pt size = imgui_text_size(q.text, q.size, q.strong);
                    const paint::Pt at = paint::anchored_top_left(q.at, size, q.anchor);
                    if (q.rotation == 0.0f) {
                        dl->AddText(ImGui::GetFont(), q.size, v2(at), col(q.color), q.text.data(),
                                    q.text.data() + q.text.size());
                    } else {
                        // glyphs placed unclipped (the turn moves them), then their quads turned about the anchor
                        const int first = dl->VtxBuffer.Size;
                        const ImVec4 everywhere(-FLT_MAX, -FLT_MAX, FLT_MAX, FLT_MAX);
                        ImGui::GetFont()->RenderText(dl, q.size, v2(at), col(q.color), everywhere, q.text.data(),
                                                     q.text.data() + q.text.size());
                        for (int k = first; k < dl->VtxBuffer.Size; ++k) {
                            ImVec2& pos = dl->VtxBuffer[k].pos;
                            const paint::Pt r = turned_on_screen({pos.x, pos.y}, q.at, q.rotation);
                            pos = v2(r);
                        }
                    }
                } else if constexpr (std::is_same_v<T, paint::Mesh>) {
                    mesh(dl, q);
                } else if constexpr (std::is_same_v<T, paint::Image>) {
                    dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(q.texture)), v2(q.min),
                                 v2(q.max), v2(q.uv0), v2(q.uv1), col(q.tint));
                } else if constexpr (std::is_same_v<T, paint::Clip>) {
                    if (clipped) dl->PopClipRect();
                    dl->PushClipRect(v2(q.min), v2(q.max), true);
                    clipped = true;
                }
            },
            prim);
    }
    if (clipped) dl->PopClipRect();
}

}  // namespace tavik
