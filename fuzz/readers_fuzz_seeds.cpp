// Writes the seed inputs of the readers fuzz target, each behind the byte that chooses its
// reader, into the folder named by the argument: a project file and a session store holding one
// (a damaged one too), texts with broken UTF-8, start-up scripts, number lists and grid spacings
// as people type them, and report HTML with user texts in it.
#include "io/project_io.hpp"
#include "platform/platform.hpp"
#include "project/library.hpp"
#include "report/report_tables.hpp"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: readers_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    tavik::Project p = tavik::new_project();
    const auto project = tavik::write_project_compact(p);
    const auto pretty = tavik::write_project_pretty(p);
    if (!project || !pretty) return 1;
    tavik::SessionStore store;
    tavik::session_set(store, tavik::k_key_project, *project);
    tavik::session_set(store, tavik::k_key_clean_exit, "1");
    tavik::session_set(store, "gui_layout", "[Window][Debug##Default]\nPos=60,60\nSize=400,400\n");
    const std::string session = tavik::write_session(store);
    std::string table;
    tavik::html_table(table, {"Nama", "Nilai"}, {{"K1 <b>&amp;</b>", "1,5"}, {"tab\there", "\xC3\x97"}});
    const std::vector<std::pair<char, std::string>> seeds = {
        {0, *project},
        {0, *pretty},
        {0, session},
        {0, session.substr(0, session.size() / 2)},
        {0, "{\"version\": 99}"},
        {1, "plain"},
        {1, "bad \xC3\x28 \xE2\x82 \xF0\x9F\x98 \xFF end"},
        {1, "\xEF\xBF\xBD and \xED\xA0\x80 (a surrogate)"},
        {2, "analyze,design"},
        {2, "open:3:4:5,select:frame:12,view:3d,"},
        {2, ":::,,,x:"},
        {3, "6; 6; 6"},
        {3, "4 3,6"},
        {3, "6,6 -1 nan inf 1e400 +2"},
        {4, "4 3,6; 5"},
        {4,
         "\xE2\x80\x83"
         "3.5;-1;;+2,25"},
        {5, table},
        {5, "<h1>Bab &amp; 1</h1><p class=\"note\">teks &lt;b&gt;</p><ul><li>a</li></ul><svg><g/></svg>"},
        {5, "<table><tr><th>x</th></tr><tr><td>a<td>b</tr>"},
    };
    int n = 0;
    for (const auto& [reader, text] : seeds) {
        std::ofstream out(dir + "/seed" + std::to_string(n++), std::ios::binary);
        out << reader << text;
    }
    return 0;
}
