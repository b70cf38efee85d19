// libFuzzer target: the 3D DXF reader over arbitrary bytes. Every input must give a list of
// segments, each with finite ends more than 1e-9 apart on a line of the text, and what was left
// out counted with the line of its first; the segments written back as LINE entities with every
// digit must read back as the same segments, each on its entity's line, nothing left out.
#include "wizard/dxf.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool finite(const tavik::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

// The segments as a drawing of LINE entities.
std::string lines_dxf(const std::vector<tavik::DxfSegment>& segments) {
    std::string out = "0\nSECTION\n2\nENTITIES\n";
    for (const tavik::DxfSegment& s : segments) {
        out += "0\nLINE\n8\n0\n10\n" + number(s.a.x) + "\n20\n" + number(s.a.y) + "\n30\n" + number(s.a.z);
        out += "\n11\n" + number(s.b.x) + "\n21\n" + number(s.b.y) + "\n31\n" + number(s.b.z) + "\n";
    }
    return out + "0\nENDSEC\n0\nEOF\n";
}

bool same(const tavik::Vec3& a, const tavik::Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tavik::DxfReading r = tavik::read_dxf(text);
    const std::size_t lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
    const auto on_a_line = [lines](std::size_t line) { return line >= 1 && line <= lines; };
    for (const tavik::DxfSegment& s : r.segments) {
        if (!finite(s.a) || !finite(s.b)) std::abort();
        if (!(std::hypot(s.a.x - s.b.x, s.a.y - s.b.y, s.a.z - s.b.z) > 1e-9)) std::abort();
        if (!on_a_line(s.line)) std::abort();
    }
    if ((r.n_not_finite && !on_a_line(r.first_not_finite)) || (r.n_zero_length && !on_a_line(r.first_zero_length)) ||
        (r.n_too_deep && !on_a_line(r.first_too_deep)))
        std::abort();
    if (r.segments.size() > 4096) return 0;  // the round trip below is asked of small drawings
    const tavik::DxfReading again = tavik::read_dxf(lines_dxf(r.segments));
    if (again.segments.size() != r.segments.size() || again.n_not_finite || again.n_zero_length || again.n_too_deep)
        std::abort();
    // four lines of section head, then sixteen lines an entity, its name second
    for (std::size_t k = 0; k < r.segments.size(); ++k)
        if (!same(again.segments[k].a, r.segments[k].a) || !same(again.segments[k].b, r.segments[k].b) ||
            again.segments[k].line != 4 + 16 * k + 2)
            std::abort();
    return 0;
}
