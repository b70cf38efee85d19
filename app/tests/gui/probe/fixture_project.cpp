// Test support: writes a small fixture project as a project file for the GUI scripts.
// "steel": the two-storey frame of the fixtures, every member a WF 300×150 of BJ41; "concrete":
// the same frame with 400×400 columns and 300×500 beams of concrete. Usage: fixture_project NAME PATH. Exit status 0 when written, 2 for an
// unknown name, 1 when the file could not be written.
#include "io/project_io.hpp"

#include "fixtures/app_fixture.hpp"

#include <cstdio>
#include <fstream>
#include <string>

using namespace tavik;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: fixture_project NAME PATH\n");
        return 2;
    }
    const std::string name = argv[1];
    // the new project's materials start with BJ41 and its first section is a WF 300×150
    Project p = fixture::two_storey();
    if (name == "concrete") {
        std::size_t concrete = 0;
        while (concrete < p.materials.size() && p.materials[concrete].kind != MaterialKind::Concrete) ++concrete;
        if (concrete == p.materials.size()) return 1;
        const auto add = [&](const char* section_name, double b, double h, Role role) {
            FrameSection s;
            s.name = section_name;
            s.material = concrete;
            s.shape = shape::Rect{b, h};
            s.role = role;
            p.sections.push_back(s);
            return p.sections.size() - 1;
        };
        const std::size_t column = add("K 400×400 (fixture)", 400, 400, Role::Column);
        const std::size_t beam = add("B 300×500 (fixture)", 300, 500, Role::Beam);
        for (std::size_t f = 0; f < p.frames.size(); ++f) p.frames[f].section = f < 4 ? column : beam;
    } else if (name != "steel") {
        std::fprintf(stderr, "unknown fixture %s\n", name.c_str());
        return 2;
    }
    const auto text = write_project_pretty(p);
    if (!text.ok()) return 1;
    std::ofstream out(argv[2], std::ios::binary);
    out << *text;
    return out.good() ? 0 : 1;
}
