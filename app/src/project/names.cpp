/*
 * Builds the printed names of bars, sections, members and areas, adding 1 to the stored index
 * wherever a number is shown.
 */
#include "project/names.hpp"

namespace tavik {

std::string bar_symbol(const std::string& grade, double fy) {
    // The grade prefix decides before fy is looked at: a BjTS bar at 280 MPa is still "D", a
    // manual one is "Ø".
    if (grade.starts_with("BjTP")) return "Ø";
    if (grade.starts_with("BjTS")) return "D";
    return fy <= 280.0 + 1e-9 ? "Ø" : "D";
}

std::string stirrup_symbol(const DesignPrefs& d) { return bar_symbol(d.rebar_stirrup, d.fy_stirrup); }

std::string section_name(const Project& p, std::size_t section, std::string_view missing) {
    return section < p.sections.size() ? p.sections[section].name : std::string(missing);
}

std::string frame_section_name(const Project& p, std::size_t frame) {
    return frame < p.frames.size() ? section_name(p, p.frames[frame].section) : std::string();
}

std::string member_name(std::string_view mark, std::size_t frame) {
    return std::string(mark) + (mark.empty() ? "#" : " #") + std::to_string(frame + 1);
}

std::string member_name(const MemberTypes& types, std::size_t frame) {
    // Held in a local because the view passed on the next line points into it.
    const std::optional<std::string> mark = design_type_name(types, frame);
    return member_name(mark ? std::string_view(*mark) : std::string_view(), frame);
}

std::string area_name(std::string_view mark, std::size_t area) {
    return mark.empty() ? "A" + std::to_string(area + 1) : std::string(mark) + " #" + std::to_string(area + 1);
}

}  // namespace tavik
