// The replay of recorded primitives: dash splitting, ear clipping of concave fills, the 16-bit
// mesh chunks, and a replay onto a real draw list of a headless Dear ImGui context.
#include "gui/paint_replay.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <set>

using namespace tavik;

namespace {

float shoelace(std::span<const paint::Pt> p) {
    float a = 0;
    for (std::size_t k = 0; k < p.size(); ++k) a += p[k].x * p[(k + 1) % p.size()].y - p[(k + 1) % p.size()].x * p[k].y;
    return std::fabs(a) / 2;
}

bool contains(std::span<const paint::Pt> poly, paint::Pt q) {
    bool in = false;
    for (std::size_t k = 0, j = poly.size() - 1; k < poly.size(); j = k++)
        if ((poly[k].y > q.y) != (poly[j].y > q.y) &&
            q.x < (poly[j].x - poly[k].x) * (q.y - poly[k].y) / (poly[j].y - poly[k].y) + poly[k].x)
            in = !in;
    return in;
}

}  // namespace

TEST(PaintReplay, DashesAlongAPolyline) {
    const paint::Pt straight[] = {{0, 0}, {20, 0}};
    const auto d = dash_segments(straight, 4, 3);  // on 0–4, 7–11, 14–18
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[1][0], (paint::Pt{7, 0}));
    EXPECT_EQ(d[1][1], (paint::Pt{11, 0}));
    EXPECT_EQ(d[2][1], (paint::Pt{18, 0}));
    // the pattern carries round a corner: the second dash starts 2 points down the second leg
    const paint::Pt corner[] = {{0, 0}, {5, 0}, {5, 5}};
    const auto c = dash_segments(corner, 4, 3);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[1][0], (paint::Pt{5, 2}));
    EXPECT_EQ(c[1][1], (paint::Pt{5, 5}));
    EXPECT_TRUE(dash_segments(straight, 0, 3).empty());
}

TEST(PaintReplay, EarClippingCoversConcavePolygons) {
    const std::vector<paint::Pt> l_shape{{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}};
    const std::vector<paint::Pt> arrow{{0, 0}, {20, 10}, {0, 20}, {6, 10}};
    for (auto poly : {l_shape, arrow}) {
        for (int reversed = 0; reversed < 2; ++reversed) {
            SCOPED_TRACE(poly.size() * 10 + std::size_t(reversed));
            if (reversed) std::reverse(poly.begin(), poly.end());
            EXPECT_FALSE(polygon_is_convex(poly));
            const auto tris = ear_clip(poly);
            ASSERT_EQ(tris.size(), 3 * (poly.size() - 2));
            float area = 0;
            for (std::size_t t = 0; t < tris.size(); t += 3) {
                const paint::Pt tri[] = {poly[tris[t]], poly[tris[t + 1]], poly[tris[t + 2]]};
                area += shoelace(tri);
                const paint::Pt centroid{(tri[0].x + tri[1].x + tri[2].x) / 3, (tri[0].y + tri[1].y + tri[2].y) / 3};
                EXPECT_TRUE(contains(poly, centroid));
            }
            EXPECT_NEAR(area, shoelace(poly), 1e-3);  // no overlap, no gap
        }
    }
    const paint::Pt square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    EXPECT_TRUE(polygon_is_convex(square));
}

TEST(PaintReplay, MeshChunksFitSixteenBitIndices) {
    paint::Mesh m;
    const std::size_t n_tris = 30000;  // 90 000 distinct vertices
    for (std::size_t t = 0; t < n_tris; ++t)
        for (int k = 0; k < 3; ++k) {
            m.vertices.push_back({{float(t), float(k)}, {1, 2, 3, 255}});
            m.indices.push_back(std::uint32_t(3 * t + std::size_t(k)));
        }
    m.indices.push_back(999999);  // a stray index is dropped with its partial triangle
    const auto chunks = chunk_mesh(m);
    ASSERT_EQ(chunks.size(), 2u);
    std::size_t tris = 0;
    for (const auto& c : chunks) {
        EXPECT_LE(c.vertices.size(), 65535u);
        tris += c.indices.size() / 3;
    }
    EXPECT_EQ(tris, n_tris);
    // the chunks reproduce the triangles in order
    EXPECT_EQ(chunks[1].vertices[chunks[1].indices[0]], 3 * (chunks[0].indices.size() / 3));
    // shared vertices are written once per chunk
    paint::Mesh quad{{{{0, 0}, {}}, {{1, 0}, {}}, {{1, 1}, {}}, {{0, 1}, {}}}, {0, 1, 2, 0, 2, 3}};
    const auto one = chunk_mesh(quad, 3);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].vertices.size(), 3u);
    EXPECT_EQ(chunk_mesh(quad)[0].vertices.size(), 4u);
}

TEST(PaintReplay, ReplaysOntoADrawList) {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ImGui::NewFrame();
    ImGui::Begin("replay");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    paint::Painter p;
    paint::clip(p, {0, 0}, {400, 300});
    paint::polygon(p, {{0, 0}, {30, 0}, {30, 10}, {10, 10}, {10, 30}, {0, 30}}, paint::Rgba{255, 0, 0, 255},
                   std::nullopt);
    const int vtx_before = dl->VtxBuffer.Size, clips_before = dl->_ClipRectStack.Size;
    paint::Mesh big;
    for (std::uint32_t k = 0; k < 70000 * 3; ++k) {
        big.vertices.push_back({{float(k % 800), float(k % 600)}, {0, 255, 0, 255}});
        big.indices.push_back(k);
    }
    p.prims.push_back(big);
    paint::text(p, {100, 100}, paint::Anchor::Center, "K1", 13.0f, {255, 255, 255, 255});
    paint::dashed(p, {{0, 0}, {100, 0}}, 4, 3, {1.0f, {255, 255, 255, 255}});
    replay(p, dl);
    // four ear-clipped triangles of the L, then the mesh's 210 000 vertices in 16-bit chunks
    EXPECT_GE(dl->VtxBuffer.Size - vtx_before, 12 + 210000);
    std::set<unsigned int> offsets;
    for (const ImDrawCmd& cmd : dl->CmdBuffer) offsets.insert(cmd.VtxOffset);
    EXPECT_GE(offsets.size(), 4u);                     // a new vertex offset for each chunk past 65 535
    EXPECT_EQ(dl->_ClipRectStack.Size, clips_before);  // the replay's clip is popped again
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
}

TEST(PaintReplay, TurnsRotatedTextAboutItsAnchor) {
    // a quarter turn counter-clockwise as seen: right of the pivot goes up (y down), below goes right
    EXPECT_NEAR(turned_on_screen({110, 100}, {100, 100}, 90).x, 100, 1e-4);
    EXPECT_NEAR(turned_on_screen({110, 100}, {100, 100}, 90).y, 90, 1e-4);
    EXPECT_NEAR(turned_on_screen({100, 110}, {100, 100}, 90).x, 110, 1e-4);
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(800, 600);
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    ImGui::NewFrame();
    ImGui::Begin("rotated");
    ImDrawList* dl = ImGui::GetWindowDrawList();
    const int first = dl->VtxBuffer.Size;
    paint::Painter p;
    paint::Text t{{200, 300}, paint::Anchor::LeftBottom, "MMMMMMMM", 13.0f, {0, 0, 0, 255}};
    t.rotation = 90.0f;  // reads upwards from its anchor
    paint::add(p, t);
    replay(p, dl);
    ASSERT_GT(dl->VtxBuffer.Size, first);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int k = first; k < dl->VtxBuffer.Size; ++k) {
        const ImVec2 v = dl->VtxBuffer[k].pos;
        x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), y0 = std::min(y0, v.y), y1 = std::max(y1, v.y);
    }
    EXPECT_GT(y1 - y0, 3.0f * (x1 - x0));  // a tall column of glyphs
    EXPECT_LE(y1, 300.5f);                 // above the anchor
    EXPECT_LE(x1, 200.5f);                 // the glyphs' tops face left: the baseline stands at x 200
    ImGui::End();
    ImGui::EndFrame();
    ImGui::DestroyContext();
}
