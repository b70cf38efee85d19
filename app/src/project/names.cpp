#include "project/names.hpp"

namespace tavik {

std::string section_name(const Project& p, std::size_t section, std::string_view missing) {
    return section < p.sections.size() ? p.sections[section].name : std::string(missing);
}

}  // namespace tavik
