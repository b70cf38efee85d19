// Writes the seed inputs of the loader fuzz target: valid project files (pretty and compact)
// of a new project and of a small loaded model, into the folder named by the first argument.
#include "io/project_io.hpp"
#include "project/library.hpp"

#include <cstdio>
#include <fstream>
#include <string>

// Builds two projects in memory, a new one and a copy of it filled with a one-bay frame, a wall,
// loads, a combination, a group and a roof, then saves both through the project writers, so the
// seeds follow the current file format. Exit code 2 means a missing argument, 1 a project that
// would not write.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: project_io_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    tavik::Project p = tavik::new_project();
    tavik::Project m = p;
    for (int k = 0; k < 4; ++k) {
        tavik::PJoint j;
        // The remainder picks the column and the integer quotient the level: k = 3 gives x = 6.0,
        // z = 3.5. Joints 0 and 1 are at the base, and only they are restrained.
        j.pos = {double(k % 2) * 6.0, 0.0, double(k / 2) * 3.5};
        j.restraint = {k < 2, k < 2, k < 2, false, false, false};
        m.joints.push_back(j);
    }
    m.frames.push_back(tavik::PFrame{0, 2, 1, false, 0, false, false, 0, 0, 10});
    m.frames.push_back(tavik::PFrame{2, 3, 0, false, 0, true, false, 0.2, 0.2, 5});
    // The corners go round the rectangle; 0, 1, 2, 3 would cross it diagonally.
    m.areas.push_back(tavik::PArea{{0, 1, 3, 2},
                                   0,
                                   tavik::AreaKind::Wall,
                                   tavik::Distribution::OneWay,
                                   false,
                                   true,
                                   {tavik::Opening{1, 0.9, 1.2, 1.5}}});
    // Indexing cases 1 and 2 relies on a new project coming with at least three cases.
    m.cases[2].frame_loads.push_back({1, tavik::PointLoad{tavik::LoadDir::Gravity, 3.0, 20.0}});
    m.cases[1].joint_loads.push_back({3, {1, 0, -2, 0, 0, 0}});
    m.combos.push_back(
        tavik::PCombo{"1.2D+1.6L",
                      tavik::ComboType::Linear,
                      {{tavik::combo_term::Case{"DEAD"}, 1.2}, {tavik::combo_term::Spectral{"RSX"}, 1.6}},
                      true,
                      tavik::ComboPurpose::Strength,
                      false});
    // The quotes, the tab and the two-byte UTF-8 character make the writer escape and the loader
    // decode.
    m.groups.push_back(tavik::Group{"G \"1\"\t\xC3\x97", true, {0, 3}, {1}, {0}});
    m.roof = tavik::RoofDef{};
    int n = 0;
    for (const tavik::Project* x : {&p, &m}) {
        // Pretty comes first: seed0 and seed1 hold the new project, seed2 and seed3 the filled
        // one.
        for (bool pretty : {true, false}) {
            auto t = pretty ? tavik::write_project_pretty(*x) : tavik::write_project_compact(*x);
            if (!t) return 1;
            std::ofstream(dir + "/seed" + std::to_string(n++) + ".json", std::ios::binary) << *t;
        }
    }
    return 0;
}
