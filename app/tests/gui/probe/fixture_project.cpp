// Test support: writes a small fixture project as a project file for the GUI scripts.
// "steel": the two-storey frame of the fixtures, every member a WF 300×150 of BJ41; "concrete":
// the same frame with 400×400 columns and 300×500 beams of concrete; "review": that frame with
// failing 150×250 beams under 40 kN/m and a timber brace without reference values; "loads": the
// steel frame with three load cases and 40 combinations; "tall": the 20-storey building of the
// benchmarks (6 × 6 bays, slabs meshed at 2 m).
// Usage: fixture_project NAME PATH. Exit status 0 when written, 2 for an unknown name, 1 when the
// file could not be written.
#include "io/project_io.hpp"

#include "fixtures/app_fixture.hpp"
#include "fixtures/run_building.hpp"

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
    if (name == "concrete" || name == "review") {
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
        if (name == "review") {
            if (p.cases.empty()) return 1;
            // beams far too small for 40 kN/m (they fail), and a timber brace whose material has no
            // reference values (not checked)
            p.sections[beam].shape = shape::Rect{150, 250};
            for (const std::size_t b : {std::size_t(4), std::size_t(5)})
                p.cases[0].frame_loads.push_back({b, DistributedLoad{LoadDir::Gravity, 0.0, 0.0, 40.0, 40.0}});
            Material timber;
            timber.name = "Kayu (fixture)";
            timber.kind = MaterialKind::Timber;
            timber.e = 1.0e7;
            timber.nu = 0.3;
            timber.unit_weight = 6.0;
            p.materials.push_back(timber);
            FrameSection brace;
            brace.name = "Kayu 80×120 (fixture)";
            brace.material = p.materials.size() - 1;
            brace.shape = shape::Rect{80, 120};
            brace.role = Role::Bracing;
            p.sections.push_back(brace);
            p.frames.push_back(p.frames[0]);
            p.frames.back().i = 0;
            p.frames.back().j = 3;
            p.frames.back().section = p.sections.size() - 1;
        }
    } else if (name == "loads") {
        // DEAD (self weight, a joint load), SDL (a wall line load), LIVE (a point load) and 40
        // combinations: 3 seismic, 30 strength, 5 service, 2 overstrength.
        p.cases.clear();
        p.combos.clear();
        const auto add_case = [&](const char* case_name, CaseKind kind, double sw) {
            PCase c;
            c.name = case_name;
            c.kind = kind;
            c.self_weight = sw;
            p.cases.push_back(c);
            return &p.cases.back();
        };
        add_case("DEAD", CaseKind::Dead, 1.0)->joint_loads.push_back({3, {0, 0, -10, 0, 0, 0}});
        add_case("SDL", CaseKind::SuperDead, 0.0)
            ->frame_loads.push_back({4, DistributedLoad{LoadDir::Gravity, 0, 0, 7.5, 7.5}});
        add_case("LIVE", CaseKind::Live, 0.0)->frame_loads.push_back({5, PointLoad{LoadDir::Gravity, 3.0, 20.0}});
        const auto add_combo = [&](std::string combo_name, ComboPurpose purpose, ComboType kind) {
            PCombo c;
            c.name = std::move(combo_name);
            c.purpose = purpose;
            c.kind = kind;
            c.terms = {{combo_term::Case{"DEAD"}, 1.2}, {combo_term::Case{"LIVE"}, 1.6}};
            c.manual = true;  // kept by the combination rebuild after loading
            p.combos.push_back(c);
        };
        for (const char* e : {"E_X+0.3E_Y", "E_Y+0.3E_X", "RSX+T"})
            add_combo(e, ComboPurpose::Strength, ComboType::Linear);
        for (int k = 1; k <= 30; ++k)
            add_combo("1.2D+1.6L #" + std::to_string(k), ComboPurpose::Strength, ComboType::Linear);
        for (int k = 1; k <= 4; ++k) add_combo("D+L #" + std::to_string(k), ComboPurpose::Service, ComboType::Linear);
        add_combo("ENVELOPE LAYAN", ComboPurpose::Service, ComboType::Envelope);
        for (int k = 1; k <= 2; ++k)
            add_combo("OMEGA #" + std::to_string(k), ComboPurpose::Overstrength, ComboType::Linear);
    } else if (name == "tall") {
        p = fixture::run_building(20, 6, 2.0);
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
