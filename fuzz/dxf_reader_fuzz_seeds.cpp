// Writes the seed inputs of the DXF reader's fuzz target into the folder named by the first
// argument: one small drawing of every entity the reader takes, with line feeds and with
// carriage returns.
#include <cstdio>
#include <fstream>
#include <string>

// Expands seven hand-written drawings into fourteen files: each text is written once as it stands
// and once with every line feed turned into CR LF, under one running number. The folder must
// already exist, since opening an output stream creates no directories.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: dxf_reader_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Adjacent literals join into one drawing and only a comma ends it, so a dropped comma would
    // merge two seeds. In the last mesh, 71 = 2 and 72 = 3 call for 2 × 3 = 6 vertices, which is
    // how many follow.
    const char* const seeds[] = {
        "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n30\n0\n11\n1\n21\n2\n31\n3\n0\nENDSEC\n0\nEOF\n",
        "0\nPOLYLINE\n66\n1\n70\n9\n0\nVERTEX\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n10\n1\n20\n0\n30\n0\n"
        "0\nVERTEX\n10\n1\n20\n1\n30\n1\n0\nSEQEND\n0\nEOF\n",
        "0\nLWPOLYLINE\n90\n3\n70\n1\n38\n3.0\n10\n0\n20\n0\n10\n4\n20\n0\n10\n4\n20\n3\n0\nEOF",
        "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n0\nEOF\n",
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB1\n10\n0\n20\n0\n30\n0\n0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n2"
        "\n"
        "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB1\n10\n5\n20\n0\n30\n0\n41\n2\n50\n90\n"
        "0\nINSERT\n2\nB1\n10\n-5\n20\n0\n30\n0\n0\nENDSEC\n0\nEOF\n",
        "0\nPOLYLINE\n70\n64\n71\n4\n72\n1\n0\nVERTEX\n70\n192\n10\n0\n20\n0\n30\n0\n0\nVERTEX\n70\n192\n10\n1\n20\n0\n"
        "30\n0\n0\nVERTEX\n70\n192\n10\n0\n20\n1\n30\n0\n0\nVERTEX\n70\n192\n10\n0\n20\n0\n30\n1\n"
        "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n-3\n0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n4\n0\nSEQEND\n0\nEOF\n",
        "0\nPOLYLINE\n70\n17\n71\n2\n72\n3\n0\nVERTEX\n10\n0\n0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n0\nVERTEX\n20\n1\n"
        "0\nVERTEX\n10\n1\n20\n1\n0\nVERTEX\n10\n2\n20\n1\n0\nSEQEND\n",
    };
    int n = 0;
    for (const char* s : seeds) {
        std::string lf = s, crlf;
        // Both branches build a std::string so that the conditional has one type.
        for (const char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        // The plain text comes first, so drawing k gives seed2k with LF and seed2k+1 with CR LF.
        // Binary mode keeps Windows from expanding the line feeds again.
        for (const std::string& t : {lf, crlf})
            std::ofstream(dir + "/seed" + std::to_string(n++) + ".dxf", std::ios::binary) << t;
    }
    return 0;
}
