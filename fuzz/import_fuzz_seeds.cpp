// Writes the seed inputs of the import fuzz target: small IFC, ETABS, SAP2000 and library
// files, each behind the byte that chooses its reader, into the folder named by the argument.
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace {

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
    "  POINT \"1\"  0 0\n  POINT \"2\"  6 0\n  LINE  \"C1\"  COLUMN  \"1\"  \"1\"  1\n  LINE  \"B1\"  BEAM  \"1\"  \"2\"  0\n"
    "  LINEASSIGN  \"C1\"  \"STORY2\"  SECTION \"K\"\n  LINEASSIGN  \"C1\"  \"STORY1\"\n  LINEASSIGN  \"B1\"  \"STORY2\"\n";

const char* const k_s2k =
    "TABLE:  \"PROGRAM CONTROL\"\n   ProgramName=SAP2000   CurrUnits=\"N, mm, C\"\n"
    "TABLE:  \"JOINT COORDINATES\"\n   Joint=1   CoordSys=GLOBAL   CoordType=Cartesian   XorR=0   Y=0   Z=0\r\n"
    "   Joint=2   CoordSys=GLOBAL   CoordType=Cartesian   XorR=6000 _\n      Y=0   Z=3000\n"
    "   Joint=\"A 1\"   XorR=inf   Y=nan\n"
    "TABLE:  \"CONNECTIVITY - FRAME\"\n   Frame=1   JointI=1   JointJ=2\n   Frame=2   JointI=2   JointJ=\"A 1\"\n";

const char* const k_library =
    "{\"profil\": [{\"nama\": \"WF 200\", \"kode\": \"WF\", \"dim\": {\"d\": 200, \"bf\": 100}, \"A\": 2716,"
    " \"Ix\": 1.84e7, \"Iy\": 1.34e6, \"J\": 4.8e4}, {\"name\": \"X\", \"A\": 0, \"Ix\": 1, \"Iy\": 1}, 3]}";

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: import_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::string dir = argv[1];
    const std::pair<char, const char*> seeds[] = {{0, k_ifc}, {1, k_e2k}, {1, k_s2k}, {2, k_library}};
    int n = 0;
    for (const auto& [reader, text] : seeds) {
        std::ofstream out(dir + "/seed" + std::to_string(n++), std::ios::binary);
        out << reader << text;
    }
    return 0;
}
