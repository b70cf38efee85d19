// The names of project records as documents and messages print them, with the text a writer
// puts where an index points past its list.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik {

// The callout symbol of a bar of grade `grade` at fy (MPa): "Ø" for the plain grades (BjTP),
// "D" for the deformed ones (BjTS); a grade given by hand ("Manual") is plain only at fy ≤ 280,
// as SNI 2052 makes no plain bar above it.
std::string bar_symbol(const std::string& grade, double fy);
// The symbol of the stirrups, ties and crossties: that of the stirrup grade the design uses.
std::string stirrup_symbol(const DesignPrefs& d);

// The name of section `section`; `missing` past the section list.
std::string section_name(const Project& p, std::size_t section, std::string_view missing = {});
// The section name of frame `frame`; empty past the frame list.
std::string frame_section_name(const Project& p, std::size_t frame);

// A member as every document and screen names it: its type mark and 1-based number ("B1 #23"),
// or "#23" for a member of no type.
std::string member_name(std::string_view mark, std::size_t frame);
// The member's name with the mark of the first type listing it (beams, columns, steel).
std::string member_name(const MemberTypes& types, std::size_t frame);
// A wall or slab: its type mark and 1-based area number ("W1 #61"), or "A61" without a type.
std::string area_name(std::string_view mark, std::size_t area);

}  // namespace tavik
