// Section upsizing for the automatic fix: one step larger than a frame section (concrete
// rectangles and circles by 50 mm, steel from the built-in profile library by area, timber by a
// ladder of standard sizes), the next library profile that meets a test, and the section of the
// project that a proposal becomes. Cold-formed steel and other materials are never changed.
// Sizes mm; areas from `section_props` (m²).
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavik {

struct SectionProposal {
    std::string name;
    Shape shape;  // mm
};

// The text before the first white space, leading white space skipped; empty for none.
std::string_view first_word(std::string_view name);

// One step larger; `role` is the member's effective role (Column matters for concrete
// rectangles). None at the limits (2000 mm rectangle side, 2500 mm circle, the top of the
// library or of the timber ladder) and for cold-formed steel, tees, general shapes and others.
std::optional<SectionProposal> upsize_section(const Project& p, std::size_t section, Role role);

// A test a library profile must pass.
using ShapeTest = std::function<bool(const Shape&)>;
// Width-to-thickness within 0.999 λ: the flange (bf / 2tf) or the web ((h − 2tf) / tw) of an
// I-shape, D / t of a pipe, (max(h, b) − 3t) / t of a box; any other shape fails.
ShapeTest compact_within(double limit, bool flange);
// An area (section_props) above `a0` m².
ShapeTest area_above(double a0);

// The smallest library profile of the same shape variant, area above 1.0001× the section's and
// passing `test`, those whose name shares the section name's first word first.
std::optional<SectionProposal> next_library_section(const FrameSection& section, const ShapeTest& test);

// The first section with this name, the base's material and an equal shape, or a new copy of
// the base with the proposal's name and shape (named "{name} ({material})" when the name is
// taken), appended; its index.
std::size_t find_matching_section(Project& p, std::size_t base, const std::string& name, const Shape& shape);

}  // namespace tavik
