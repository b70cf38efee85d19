// Writes the seed inputs of the layout fuzz target into the folder named by the argument: session
// stores holding window layouts as the toolkit writes them, a damaged one and an empty one.
#include "platform/platform.hpp"

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: layout_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::vector<std::string> layouts = {
        "[Window][Debug##Default]\nPos=60,60\nSize=400,400\nCollapsed=0\n\n"
        "[Window][Model check]\nPos=320,180\nSize=640,420\nCollapsed=1\n\n",
        "[Window][Analisa]\nPos=-32768,99999\nSize=0,-5\n\n[Table][0xDEADBEEF,4]\nColumn 0  Width=80 Sort=0v\n",
        "[Window][",
        "",
    };
    int n = 0;
    for (const std::string& layout : layouts) {
        tavik::SessionStore store;
        tavik::session_set(store, "gui_layout", layout);
        tavik::session_set(store, tavik::k_key_clean_exit, "1");
        std::ofstream(dir + "/seed" + std::to_string(n++), std::ios::binary) << tavik::write_session(store);
    }
    return 0;
}
