// wizard: the straight segments of a 3D DXF drawing (LINE, POLYLINE with its VERTEX records,
// LWPOLYLINE, 3DFACE, and blocks placed by INSERT), read by a tolerant group-code/value reader
// that never fails: malformed numbers read as 0, unknown entities are passed over. Units: the
// drawing's own.
#pragma once

#include "model.hpp"

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavik {

using fea::Vec3;

struct DxfSegment {
    Vec3 a, b;
    std::size_t line = 0;  // the line of its entity's name (1-based; the block's entity for a placed one)
};

// Every segment of the drawing in reading order, each block's segments where it is inserted
// (inserts nested up to 16 deep; at most 250,000 inserts looked at and segments placed from
// blocks together, so that a block inserting itself costs no more); segments of length at most
// 1e-9 or with a coordinate that is not finite are left out.
std::vector<DxfSegment> read_dxf_segments(std::string_view text);

// The same segments, and whether the blocks placed more than the limit and were cut there.
struct DxfReading {
    std::vector<DxfSegment> segments;
    bool blocks_cut = false;
    std::size_t block_segments = 0;  // segments placed from blocks, before the clean-up
    // what was left out, by reason
    std::size_t n_not_finite = 0;   // segments with a coordinate that is not finite (NaN, ∞)
    std::size_t n_zero_length = 0;  // segments of length at most 1e-9
    std::size_t n_too_deep = 0;     // inserts nested deeper than 16, not placed
    // the line of the first of each, 0 for none
    std::size_t first_not_finite = 0, first_zero_length = 0, first_too_deep = 0;
};
DxfReading read_dxf(std::string_view text);

inline constexpr std::size_t k_dxf_max_placed = 250'000;

inline constexpr const char* k_dxf_no_geometry = "Tidak ada LINE/POLYLINE/3DFACE di file DXF";
inline constexpr const char* k_dxf_blocks_cut_empty =
    "Tidak ada LINE/POLYLINE/3DFACE di file DXF: penyisipan blok dipotong setelah 250000 sisipan dan segmen "
    "(blok yang menyisipkan dirinya atau bersarang terlalu banyak).";
inline constexpr const char* k_dxf_no_geometry_en = "No LINE/POLYLINE/3DFACE in the DXF file";
inline constexpr const char* k_dxf_blocks_cut_empty_en =
    "No LINE/POLYLINE/3DFACE in the DXF file: block inserts were cut after 250000 inserts and segments "
    "(a block that inserts itself or nests too deep).";

}  // namespace tavik
