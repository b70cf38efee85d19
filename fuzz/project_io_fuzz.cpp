// libFuzzer target: the project loader over arbitrary bytes. Every input must give a project
// or a message; a loaded project must point at nothing past its lists, and its compact and pretty
// texts must each load again to the same compact text.
#include "io/project_io.hpp"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto project = tavik::load_project(text);
    if (!project) {
        if (project.error().empty()) std::abort();
        return 0;
    }
    if (!tavik::check_project_references(*project)) std::abort();  // what the loader checked still holds
    auto pretty = tavik::write_project_pretty(*project);
    auto compact = tavik::write_project_compact(*project);
    auto tree = tavik::project_to_value(*project);
    if (!pretty || !compact || !tree) std::abort();  // a loaded project always writes
    for (const std::string* written : {&*compact, &*pretty}) {
        auto again = tavik::load_project(*written);
        if (!again) std::abort();
        auto compact2 = tavik::write_project_compact(*again);
        if (!compact2 || *compact2 != *compact) std::abort();
    }
    return 0;
}
