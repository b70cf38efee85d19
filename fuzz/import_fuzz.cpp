// libFuzzer target: the three readers of outside files over arbitrary bytes, the first byte
// choosing the reader (IFC, ETABS / SAP2000 text, JSON steel library) and the rest its text.
// Every input must give a sound project or rows, or a message.
#include "interop/import.hpp"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

void check_project(const fea::Result<tavik::Project>& p) {
    if (!p) {
        if (p.error().empty()) std::abort();
        return;
    }
    if (p->frames.empty()) std::abort();  // an import without members is a failure
    for (const tavik::PJoint& j : p->joints)
        if (!std::isfinite(j.pos.x) || !std::isfinite(j.pos.y) || !std::isfinite(j.pos.z)) std::abort();
    for (const tavik::PFrame& f : p->frames)
        if (f.i >= p->joints.size() || f.j >= p->joints.size() || f.i == f.j || f.section >= p->sections.size())
            std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // Raw bytes: the hub decodes UTF-8 first, but the readers must not rely on it.
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 3) {
        case 0: check_project(tavik::read_ifc_model(text)); break;
        case 1: check_project(tavik::read_text_model(text)); break;
        default: {
            const auto rows = tavik::read_steel_library(text);
            if (!rows) {
                if (rows.error().empty()) std::abort();
                break;
            }
            if (rows->empty()) std::abort();
            break;
        }
    }
    return 0;
}
