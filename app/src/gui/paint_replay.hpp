// Replays the recording painter's primitives onto a Dear ImGui draw list, building what the
// toolkit lacks: dashed polylines, concave fills by ear clipping, and meshes split into chunks
// that fit 16-bit indices. The geometry helpers are pure and tested without a window.
#pragma once

#include "base/paint.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

struct ImDrawList;

namespace tavik {

// The dashes of a polyline: `dash` points on, `gap` points off, carried across corners.
std::vector<std::array<paint::Pt, 2>> dash_segments(std::span<const paint::Pt> points, float dash, float gap);
bool polygon_is_convex(std::span<const paint::Pt> poly);
// Triangles (three indices each) covering a simple polygon of either winding; n − 2 of them.
std::vector<std::uint32_t> ear_clip(std::span<const paint::Pt> poly);

// A run of a mesh's triangles with at most `max_vertices` distinct vertices.
struct MeshChunk {
    std::vector<std::uint32_t> vertices;  // indices into the mesh's vertices
    std::vector<std::uint16_t> indices;   // into `vertices`
};
std::vector<MeshChunk> chunk_mesh(const paint::Mesh& mesh, std::size_t max_vertices = 65535);

// `p` turned about `pivot` by `degrees` counter-clockwise as seen on the y-down screen.
paint::Pt turned_on_screen(paint::Pt p, paint::Pt pivot, float degrees);

// Text size in the current toolkit font: the painter's measure hook in the GUI.
paint::Pt imgui_text_size(std::string_view text, float size, bool strong);

void replay(const paint::Painter& painter, ImDrawList* dl);

}  // namespace tavik
