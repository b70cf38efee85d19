#include "project/names.hpp"

namespace tavik {

std::string section_name(const Project& p, std::size_t section, std::string_view missing) {
    return section < p.sections.size() ? p.sections[section].name : std::string(missing);
}

std::string frame_section_name(const Project& p, std::size_t frame) {
    return frame < p.frames.size() ? section_name(p, p.frames[frame].section) : std::string();
}

}  // namespace tavik
