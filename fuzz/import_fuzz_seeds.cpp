// Writes the seed inputs of the import fuzz target, each behind the byte that chooses its reader,
// into the folder named by the argument: the test files of the IFC, ETABS and SAP2000 readers,
// small files of each reader, and one file for each kind of damaged input the readers must refuse
// or count (a broken escape, a point given twice, numbers beyond range, units that shrink the
// model to nothing, impossible stories, bad library records).
#include "test_data_dir.hpp"

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string file_text(const std::string& name) {
    std::ifstream in(std::string(TAVIK_TEST_DATA) + "/interop/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// `text` with its first `from` replaced by `to`; unchanged when `from` is not in it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

const char* const k_ifc =
    "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCPROJECT('0Yv',$,'P',$,$,$,$,$,#10);\n#10=IFCUNITASSIGNMENT((#11));\n"
    "#11=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
    "#30=IFCLOCALPLACEMENT($,#31);\n#31=IFCAXIS2PLACEMENT3D(#32,#33,#34);\n#32=IFCCARTESIANPOINT((1000.,2000.,0.));\n"
    "#33=IFCDIRECTION((0.,0.,1.));\n#34=IFCDIRECTION((-1.,0.,0.));\n"
    "#100=IFCCOLUMN('2O2',$,'K1',$,$,#101,#104,$,$);\n#101=IFCLOCALPLACEMENT(#30,#102);\n"
    "#102=IFCAXIS2PLACEMENT3D(#103,$,$);\n#103=IFCCARTESIANPOINT((0.,0.,0.));\n"
    "#104=IFCPRODUCTDEFINITIONSHAPE($,$,(#105));\n#105=IFCSHAPEREPRESENTATION($,'Axis','Curve3D',(#106));\n"
    "#106=IFCPOLYLINE((#107,#108,#109));\n#107=IFCCARTESIANPOINT((0.,0.,0.));\n#108=IFCCARTESIANPOINT((0.,0.,3500.));\n"
    "#109=IFCCARTESIANPOINT((0.,3.E-05,7000.));\n"
    "#120=ifcbeamstandardcase('3vB',$,'B''1',$,$,$,#124,$,$);\n#124=IFCPRODUCTDEFINITIONSHAPE($,$,(#105,#105));\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

const char* const k_e2k =
    "$ CONTROLS\n  UNITS  \"KN\"  \"M\"  \"C\"\n$ STORIES - IN SEQUENCE FROM TOP\n"
    "  STORY \"STORY2\"  HEIGHT 3.5\n  STORY \"STORY1\"  HEIGHT 4\n  STORY \"BASE\"  ELEV 0\n"
    "  POINT \"1\"  0 0\n  POINT \"2\"  6 0\n  LINE  \"C1\"  COLUMN  \"1\"  \"1\"  1\n  LINE  \"B1\"  BEAM  \"1\"  "
    "\"2\"  0\n"
    "  LINEASSIGN  \"C1\"  \"STORY2\"  SECTION \"K\"\n  LINEASSIGN  \"C1\"  \"STORY1\"\n  LINEASSIGN  \"B1\"  "
    "\"STORY2\"\n";

const char* const k_s2k =
    "TABLE:  \"PROGRAM CONTROL\"\n   ProgramName=SAP2000   CurrUnits=\"N, mm, C\"\n"
    "TABLE:  \"JOINT COORDINATES\"\n   Joint=1   CoordSys=GLOBAL   CoordType=Cartesian   XorR=0   Y=0   Z=0\r\n"
    "   Joint=2   CoordSys=GLOBAL   CoordType=Cartesian   XorR=6000 _\n      Y=0   Z=3000\n"
    "   Joint=\"A 1\"   XorR=inf   Y=nan\n"
    "TABLE:  \"CONNECTIVITY - FRAME\"\n   Frame=1   JointI=1   JointJ=2\n   Frame=2   JointI=2   JointJ=\"A 1\"\n";

const char* const k_library =
    "{\"profil\": [{\"nama\": \"WF 200\", \"kode\": \"WF\", \"dim\": {\"d\": 200, \"bf\": 100}, \"A\": 2716,"
    " \"Ix\": 1.84e7, \"Iy\": 1.34e6, \"J\": 4.8e4}, {\"name\": \"X\", \"A\": 0, \"Ix\": 1, \"Iy\": 1}, 3]}";

// One library record beside a good one.
std::string library_with(const std::string& record) {
    return "{\"profil\": [{\"nama\": \"WF 200\", \"dim\": {\"h\": 200, \"b\": 100}, \"A\": 2716, \"Ix\": 1.84e7, "
           "\"Iy\": 1.34e6, \"J\": 4.8e4}, " +
           record + "]}";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::string ifc = file_text("portal_mm.ifc");
    const std::string e2k = file_text("two_storey.e2k");
    const std::string s2k = file_text("portal_mm.s2k");
    const std::string good = R"({"nama": "B", "dim": {"h": 100, "b": 50}, "A": 1000, "Ix": 2e6, "Iy": 5e5, "J": 2e4})";
    std::vector<std::pair<char, std::string>> seeds = {
        {0, k_ifc},
        {1, k_e2k},
        {1, k_s2k},
        {2, k_library},
        {0, ifc},
        {1, e2k},
        {1, s2k},
        // IFC: a Name whose \X2\ escape and string never close; a point given twice; an instance
        // number beyond 64 bits; attometres; not-a-number, infinite and zero-length axes
        {0, replaced(ifc, "'K1'", "'K\\X2\\00")},
        {0, replaced(ifc, "#108=IFCCARTESIANPOINT((0.,0.,3500.));",
                     "#108=IFCCARTESIANPOINT((0.,0.,3500.));\n#108=IFCCARTESIANPOINT((9.,9.,9.));")},
        {0, replaced(ifc, "#100=IFCCOLUMN", "#184467440737095516160=IFCCOLUMN")},
        {0, replaced(ifc, ".MILLI.", ".ATTO.")},
        {0, replaced(ifc, "((0.,0.,3500.))", "((0.,0.,NaN))")},
        {0, replaced(ifc, "((0.,0.,3500.))", "((0.,0.,inf))")},
        {0, replaced(ifc, "((0.,0.,3500.))", "((0.,0.,0.))")},
        // ETABS and SAP2000: a negative and a zero story height, line counts of -1 and 1e18, a
        // coordinate of 1e400, a point label given twice, a missing story, an unclosed quote, a
        // missing point
        {1, replaced(e2k, "HEIGHT 4", "HEIGHT -4")},
        {1, replaced(e2k, "HEIGHT 4", "HEIGHT 0")},
        {1, replaced(e2k, "\"1\"  \"1\"  1", "\"1\"  \"1\"  -1")},
        {1, replaced(e2k, "\"1\"  \"1\"  1", "\"1\"  \"1\"  1e18")},
        {1, replaced(e2k, "POINT \"2\"  6 0", "POINT \"2\"  1e400 0")},
        {1, replaced(e2k, "POINT \"2\"  6 0", "POINT \"2\"  6 0\n  POINT \"2\"  7 0")},
        {1, replaced(e2k, "LINEASSIGN  \"B1\"  \"STORY1\"", "LINEASSIGN  \"B1\"  \"STORY9\"")},
        {1, replaced(e2k, "LINEASSIGN  \"B1\"  \"STORY1\"", "LINEASSIGN  \"B1  \"STORY1\"")},
        {1, replaced(e2k, "LINE  \"B1\"  BEAM  \"1\"  \"2\"", "LINE  \"B1\"  BEAM  \"1\"  \"9\"")},
        {1, replaced(s2k, "JointJ=2", "JointJ=9")},
        // the steel library: values beyond range, bad dimensions, repeated and unprintable names,
        // records of the wrong type, a negative J, no dimensions
        {2, library_with(R"({"nama": "A", "dim": {"h": 100}, "A": 1e308, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "A", "dim": {"h": -100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "A", "dim": {"h": 0, "b": 1e308}, "A": 1000, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "WF 200", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "A\u0001\u001b[2J", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with("{\"nama\": \"" + std::string(300, 'N') +
                         "\", \"dim\": {\"h\": 100}, \"A\": 1000, \"Ix\": 2e6, \"Iy\": 5e5}")},
        {2,
         library_with(R"("WF", 7, null, [1, 2], {"nama": "A", "dim": {"h": 100}, "A": "1000", "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "A", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5, "J": -4})")},
        {2, library_with(R"({"nama": "A", "A": 1000, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(R"({"nama": "A", "dim": {"h": 100}, "A": 1e-300, "Ix": 2e6, "Iy": 5e5})")},
        {2, library_with(good)},
    };
    int n = 0;
    for (const auto& [reader, text] : seeds) {
        std::ofstream out(dir + "/seed" + std::to_string(n++), std::ios::binary);
        out << reader << text;
    }
    return 0;
}
