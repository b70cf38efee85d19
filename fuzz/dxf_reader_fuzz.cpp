// libFuzzer target: the 3D DXF reader over arbitrary bytes. Every input must give a list of
// segments, each with finite ends more than 1e-9 apart.
#include "wizard/dxf.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool finite(const tavik::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const tavik::DxfSegment& s : tavik::read_dxf_segments(text)) {
        if (!finite(s.a) || !finite(s.b)) std::abort();
        if (!(std::hypot(s.a.x - s.b.x, s.a.y - s.b.y, s.a.z - s.b.z) > 1e-9)) std::abort();
    }
    return 0;
}
