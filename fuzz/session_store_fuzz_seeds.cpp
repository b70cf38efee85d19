// Writes the seed inputs of the session-store fuzz target into the folder named by the first
// argument: stores with a new project and a small model, recent files and settings, and the
// same stores with one damaged length.
#include "app/app.hpp"
#include "io/project_io.hpp"
#include "platform/platform.hpp"
#include "project/library.hpp"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: session_store_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    tavik::Project small = tavik::new_project();
    for (int k = 0; k < 2; ++k) {
        tavik::PJoint j;
        j.pos = {double(k) * 6.0, 0.0, 0.0};
        j.restraint = {true, true, true, false, false, false};
        small.joints.push_back(j);
    }
    small.frames.push_back(tavik::PFrame{0, 1, 0, false, 0, false, false, 0, 0, 4});
    int n = 0;
    for (const tavik::Project& p : {tavik::new_project(), small}) {
        const auto project = tavik::write_project_compact(p);
        if (!project) return 1;
        tavik::SessionStore s;
        tavik::session_set(s, tavik::k_key_project, *project);
        tavik::session_set(s, tavik::k_key_clean_exit, n ? "0" : "1");
        tavik::session_set(s, tavik::k_key_recent, tavik::write_recent({"/p/gedung.tvq", "/p/gudang kantor.tvq"}));
        tavik::session_set(s, tavik::k_key_settings, tavik::write_settings(tavik::SessionSettings{}));
        tavik::session_set(s, "gui_layout", "[Window][Debug##Default]\nPos=60,60\nSize=400,400\n");
        const std::string text = tavik::write_session(s);
        std::string damaged = text;
        const auto at = damaged.find("settings\n");
        if (at != std::string::npos) damaged[at + 9] = 'x';
        for (const std::string& t : {text, damaged})
            std::ofstream(dir + "/seed" + std::to_string(n++) + ".tvs", std::ios::binary) << t;
    }
    return 0;
}
