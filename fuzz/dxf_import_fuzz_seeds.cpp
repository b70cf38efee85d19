// Writes the seed inputs of the DXF structure fuzz target, each behind the byte that chooses the
// unit scale, into the folder named by the argument: the test drawing, a small portal, a block
// that inserts itself a thousand times, and lines far beyond any site.
#include "test_data_dir.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dxf_import_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::ifstream in(std::string(TAVIK_TEST_DATA) + "/drawing/small_set.dxf", std::ios::binary);
    std::ostringstream drawing;
    drawing << in.rdbuf();
    const std::string portal =
        "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n3000\n"
        "0\nLINE\n10\n6000\n20\n0\n30\n0\n11\n6000\n21\n0\n31\n3000\n"
        "0\nLINE\n10\n0\n20\n0\n30\n3000\n11\n6000\n21\n0\n31\n3000\n";
    std::string self = "0\nBLOCK\n2\nB\n";
    for (int k = 0; k < 1000; ++k) self += "0\nINSERT\n2\nB\n";
    self += "0\nENDBLK\n0\nINSERT\n2\nB\n";
    const std::string far = "0\nLINE\n10\n9.9e9\n20\n0\n30\n0\n11\n9.9e9\n21\n0\n31\n3000\n" + portal;
    const std::vector<std::pair<char, std::string>> seeds = {
        {0, portal}, {2, portal}, {0, drawing.str()}, {0, self}, {0, self + portal}, {0, far}, {5, portal}};
    int n = 0;
    for (const auto& [scale, text] : seeds) {
        std::ofstream out(dir + "/seed" + std::to_string(n++), std::ios::binary);
        out << scale << text;
    }
    return 0;
}
