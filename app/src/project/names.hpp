// The names of project records as documents and messages print them, with the text a writer
// puts where an index points past its list.
#pragma once

#include "project/types.hpp"

#include <cstddef>
#include <string>
#include <string_view>

namespace tavik {

// The name of section `section`; `missing` past the section list.
std::string section_name(const Project& p, std::size_t section, std::string_view missing = {});
// The section name of frame `frame`; empty past the frame list.
std::string frame_section_name(const Project& p, std::size_t frame);

}  // namespace tavik
