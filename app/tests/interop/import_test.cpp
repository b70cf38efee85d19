#include "interop/import.hpp"

#include "project/doc.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>
#include "test_data_dir.hpp"

using namespace tavik;

namespace {

std::string fixture(const char* name) {
    std::ifstream in(std::string(TAVIK_TEST_DATA) + "/interop/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string with_crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each frame as its two end points, "(x,y,z)-(x,y,z)" rounded to the millimetre.
std::vector<std::string> frame_ends(const Project& p) {
    std::vector<std::string> out;
    const auto pt = [](const Vec3& v) {
        char b[96];
        std::snprintf(b, sizeof b, "(%g,%g,%g)", std::round(v.x * 1000) / 1000 + 0.0, std::round(v.y * 1000) / 1000 + 0.0,
                      std::round(v.z * 1000) / 1000 + 0.0);
        return std::string(b);
    };
    for (const PFrame& f : p.frames) out.push_back(pt(p.joints[f.i].pos) + "-" + pt(p.joints[f.j].pos));
    return out;
}

std::string section_of(const Project& p, std::size_t frame) { return p.sections[p.frames[frame].section].name; }

// One member numbered `id` with its shape (id+1), representation (id+2), polyline (id+3) and
// points (id+10, id+11, ...); `points` are the texts inside each point's parentheses.
std::string ifc_member(int id, const std::string& keyword, const std::string& name,
                       const std::vector<std::string>& points) {
    const auto ref = [](int n) { return "#" + std::to_string(n); };
    std::string s = ref(id) + "=" + keyword + "('0abc',$,'" + name + "',$,$,$," + ref(id + 1) + ",$);\n";
    s += ref(id + 1) + "=IFCPRODUCTDEFINITIONSHAPE($,$,(" + ref(id + 2) + "));\n";
    s += ref(id + 2) + "=IFCSHAPEREPRESENTATION($,'Axis','Curve3D',(" + ref(id + 3) + "));\n";
    s += ref(id + 3) + "=IFCPOLYLINE((";
    for (std::size_t k = 0; k < points.size(); ++k) s += (k ? "," : "") + ref(id + 10 + int(k));
    s += "));\n";
    for (std::size_t k = 0; k < points.size(); ++k)
        s += ref(id + 10 + int(k)) + "=IFCCARTESIANPOINT((" + points[k] + "));\n";
    return s;
}

std::string ifc_file(const std::string& data) {
    return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

}  // namespace

// ---------------------------------------------------------------- builder

TEST(ImportBuilder, JointsSharedBelowTheToleranceAndMembersOnce) {
    Project p = new_import_project();
    EXPECT_TRUE(p.joints.empty());
    EXPECT_TRUE(p.frames.empty());
    ASSERT_FALSE(p.materials.empty());
    ModelLookup look = build_model_lookup(p);
    const std::size_t s = find_or_add_section(p, "B1");
    EXPECT_TRUE(add_imported_member(p, look, {0, 0, 0}, {6, 0, 0}, s));
    EXPECT_FALSE(add_imported_member(p, look, {6, 0, 0}, {0, 0, 0}, s));  // B–A after A–B
    EXPECT_FALSE(add_imported_member(p, look, {0, 0, 0}, {6, 0, 0}, s));
    EXPECT_EQ(p.frames.size(), 1u);
    // 0.00005 m from the first joint is that joint; 0.0001 m is not (strictly below 1e-4).
    EXPECT_TRUE(add_imported_member(p, look, {0.00005, 0, 0}, {0, 0, 3}, s));
    EXPECT_EQ(p.frames.back().i, 0u);
    EXPECT_TRUE(add_imported_member(p, look, {0.0001, 0, 0}, {0, 0, 3}, s));
    EXPECT_EQ(p.joints.size(), 4u);
    // Shorter than 1e-4 m: one joint, no frame, but the section asked for first is there.
    const std::size_t before = p.sections.size();
    const std::size_t t = find_or_add_section(p, "pendek");
    EXPECT_FALSE(add_imported_member(p, look, {9, 9, 9}, {9.00003, 9, 9}, t));
    EXPECT_EQ(p.joints.size(), 5u);
    EXPECT_EQ(p.frames.size(), 3u);
    EXPECT_EQ(p.sections.size(), before + 1);

    const PFrame& f = p.frames[0];
    EXPECT_FALSE(f.truss);
    EXPECT_EQ(f.cardinal, 10);
    EXPECT_EQ(f.beta, 0.0);
    EXPECT_EQ(p.joints[0].restraint, (std::array<bool, 6>{}));
}

TEST(ImportBuilder, SectionsByExactNameWithTheDefaultRectangle) {
    Project p = new_import_project();
    const std::size_t n = p.sections.size();
    const std::size_t a = find_or_add_section(p, "balok");
    const std::size_t b = find_or_add_section(p, "Balok");
    EXPECT_EQ(a, n);
    EXPECT_EQ(b, n + 1);
    EXPECT_EQ(find_or_add_section(p, "balok"), a);
    const FrameSection& s = p.sections[a];
    ASSERT_TRUE(std::holds_alternative<shape::Rect>(s.shape));
    EXPECT_EQ(std::get<shape::Rect>(s.shape).b, 300.0);
    EXPECT_EQ(std::get<shape::Rect>(s.shape).h, 400.0);
    EXPECT_EQ(s.material, 0u);
    EXPECT_EQ(s.role, Role::Auto);
    EXPECT_EQ(s.rebar.cover, 40.0);

    // A project without materials gets the default library first; material 0 is its steel.
    Project bare;
    const std::size_t k = find_or_add_section(bare, "X");
    ASSERT_FALSE(bare.materials.empty());
    EXPECT_EQ(bare.materials[0].kind, MaterialKind::Steel);
    EXPECT_EQ(bare.sections[k].name, "X");
    EXPECT_EQ(k, bare.sections.size() - 1);
    EXPECT_GT(k, 0u);  // after the library's sections
}

// ---------------------------------------------------------------- number grammar

TEST(ImportNumbers, TheGrammarReadWhole) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<const char*, double> good[] = {
        {"0", 0},        {"0.", 0},         {"3.E-05", 0.00003}, {".5", 0.5},      {"-2.5", -2.5},
        {"+4", 4},       {"1000", 1000},    {"1.0e3", 1000},     {"1E+2", 100},    {"1e400", inf},
        {"-1e400", -inf}, {"1e-400", 0},    {"0.000001e-320", 0}, {"INF", inf},    {"-Infinity", -inf},
        {"1234567890123456789012345678901234567890", 1.2345678901234568e39}};
    for (const auto& [text, v] : good) {
        SCOPED_TRACE(text);
        const auto r = read_import_number(text);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, v);
    }
    EXPECT_TRUE(std::isnan(*read_import_number("nan")));
    EXPECT_TRUE(std::isnan(*read_import_number("NaN")));
    for (const char* bad : {"", ".", "-", "e5", "1e", "1e+", "0x10", "1,5", "1.2.3", " 1", "1 ", "infinit", "nan(1)",
                            "++1", "1d3", "١"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read_import_number(bad));
    }
}

TEST(ImportNumbers, IfcRefsAndNumbers) {
    EXPECT_EQ(ifc_refs("#12,$,(#3,#3),#,#x,#18446744073709551615,#18446744073709551616"),
              (std::vector<std::uint64_t>{12, 3, 3, 18446744073709551615ull}));
    EXPECT_EQ(ifc_numbers("(0.,2.5E1, -3) 'a' 4\t5\xC2\xA0" "6"), (std::vector<double>{0, 25, -3, 4, 5, 6}));
}

// ---------------------------------------------------------------- IFC

TEST(IfcImport, MembersInInstanceOrderEndToEnd) {
    // The column #50 comes first in the file but after the beam #20 in number order; the beam's
    // axis has a middle point, which gives no joint; the lower-case member is read.
    const std::string text = ifc_file(ifc_member(50, "IFCCOLUMN", "K1", {"0.,0.,0.", "0.,0.,3."}) +
                                      ifc_member(20, "ifcbeam", "B1", {"0.,0.,3.", "3.,0.,3.", "6.,0.,3."}) +
                                      ifc_member(80, "IfcMember", "  ", {"6.,0.,3.", "0.,0.,0."}));
    const auto p = read_ifc_model(text);
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(frame_ends(*p),
              (std::vector<std::string>{"(0,0,3)-(6,0,3)", "(0,0,0)-(0,0,3)", "(6,0,3)-(0,0,0)"}));
    EXPECT_EQ(p->joints.size(), 3u);
    EXPECT_EQ(section_of(*p, 0), "B1");
    EXPECT_EQ(section_of(*p, 1), "K1");
    EXPECT_EQ(section_of(*p, 2), "IFC");  // a blank Name
    // The same file with CR LF line ends imports the same.
    const auto crlf = read_ifc_model(with_crlf(text));
    ASSERT_TRUE(crlf) << crlf.error();
    EXPECT_EQ(frame_ends(*crlf), frame_ends(*p));
}

TEST(IfcImport, StatementRules) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> frames;  // empty: the failure text below
        const char* failure;
    };
    const std::string beam = ifc_member(20, "IFCBEAM", "B1", {"0.,0.,0.", "5.,0.,0."});
    const Case cases[] = {
        {"later statement of a number wins", beam + "#31=IFCCARTESIANPOINT((7.,0.,0.));\n", {"(0,0,0)-(7,0,0)"}, ""},
        {"two-dimensional points are skipped",
         ifc_member(20, "IFCBEAM", "B1", {"0.,0.", "5.,0."}), {}, k_ifc_no_members},
        {"one point with three numbers is not an axis",
         ifc_member(20, "IFCBEAM", "B1", {"0.,0.,0.", "5.,0."}), {}, k_ifc_no_members},
        {"an inf coordinate skips the member",
         beam + ifc_member(40, "IFCBEAM", "B2", {"0.,0.,0.", "inf,0.,0."}), {"(0,0,0)-(5,0,0)"}, ""},
        {"nan alone", ifc_member(40, "IFCBEAM", "B2", {"0.,0.,0.", "1.,NaN,0."}), {}, k_ifc_no_members},
        {"no member", "#1=IFCCARTESIANPOINT((0.,0.,0.));\n", {}, k_ifc_no_members},
        {"a missing product shape", "#1=IFCBEAM('x',$,'B',$,$,$,#9,$);\n#9=IFCPOLYLINE((#1));\n", {}, k_ifc_no_members},
        {"not IFC", "hello;\nworld\n", {}, k_ifc_no_entities},
        {"number not decimal", "#1a=IFCBEAM('x');\n#=IFCBEAM('y');\n", {}, k_ifc_no_entities},
        {"empty", "", {}, k_ifc_no_entities},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = read_ifc_model(ifc_file(c.text));
        if (c.frames.empty()) {
            ASSERT_FALSE(p);
            EXPECT_EQ(p.error(), c.failure);
        } else {
            ASSERT_TRUE(p) << p.error();
            EXPECT_EQ(frame_ends(*p), c.frames);
        }
    }
}

TEST(IfcImport, NameIsTheSecondStringDecoded) {
    const std::pair<const char*, const char*> cases[] = {
        {"'g',$,'Balok B1',$", "Balok B1"},
        {"'g',$,' B1 ',$", " B1 "},           // kept as written
        {"'g',$,'O''Neil',$", "O'Neil"},      // a doubled apostrophe is one apostrophe
        {"'g',$,'A\\\\B',$", "A\\B"},         // a doubled backslash one backslash
        {"'g',$,'K 600\\X2\\00D7\\X0\\600',$", "K 600×600"},
        {"'g',$,'\\X2\\00E900D7\\X0\\ \\X4\\0001F600\\X0\\',$", "é× \U0001F600"},
        {"'g',$,'caf\\X\\E9',$", "café"},         // one ISO 8859-1 character
        {"'g',$,$,'Desc'", "Desc"},           // no Name: the next quoted text
        {"'g',$", "IFC"},
    };
    for (const auto& [args, name] : cases) {
        SCOPED_TRACE(args);
        const std::string text = "#1=IFCBEAM(" + std::string(args) + ",$,$,$,$,$,#2);\n#2=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));\n"
                                 "#3=IFCSHAPEREPRESENTATION($,'Axis','Curve3D',(#4));\n#4=IFCPOLYLINE((#5,#6));\n"
                                 "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCCARTESIANPOINT((1.,0.,0.));\n";
        const auto p = read_ifc_model(ifc_file(text));
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(section_of(*p, 0), name);
    }
}

TEST(IfcImport, UnitsAndPlacementsPlaceTheMembersInMetres) {
    // Millimetres; every member in a storey placement at (1000, 2000, 0) mm. The columns stand
    // at 0 and 6000 mm in the storey, 3500 mm high; the beam's placement at (6000, 0, 3500) turns
    // its local x to -X, so its axis (0,0,0)-(6000,0,0) runs from the top of K2 to the top of K1.
    const std::string text = fixture("portal_mm.ifc");
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> expected{"(1,2,0)-(1,2,3.5)", "(7,2,0)-(7,2,3.5)", "(7,2,3.5)-(1,2,3.5)"};
    for (const std::string& t : {text, with_crlf(text)}) {
        const auto p = read_ifc_model(t);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(frame_ends(*p), expected);
        EXPECT_EQ(p->joints.size(), 4u);
        EXPECT_EQ(section_of(*p, 1), "K2");  // the STANDARDCASE column
    }

    // The first column's base lies at the storey origin: (1000, 2000, 0) in the file's unit.
    struct Unit {
        const char* unit;
        double metres;  // of 1000 units
    };
    const Unit units[] = {
        {"IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.)", 1000},
        {"IFCSIUNIT(*,.LENGTHUNIT.,.CENTI.,.METRE.)", 10},
        {"IFCCONVERSIONBASEDUNIT(#13,.LENGTHUNIT.,'FOOT',#14)", 304.8},   // 1000 ft × 0.3048
        {"IFCCONVERSIONBASEDUNIT(#13,.LENGTHUNIT.,'INCH',#14)", 25.4},    // 1000 in × 0.0254
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.unit);
        const auto p = read_ifc_model(replaced(text, "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", u.unit));
        ASSERT_TRUE(p) << p.error();
        EXPECT_NEAR(p->joints[0].pos.x, u.metres, 1e-9);
        EXPECT_NEAR(p->joints[0].pos.y, 2 * u.metres, 1e-9);
    }

    struct Refused {
        const char* from;
        const char* to;
        const char* text;
    };
    const Refused refused[] = {
        {"#11=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "#11=IFCCONTEXTDEPENDENTUNIT(#13,.LENGTHUNIT.,'ELL')",
         "Satuan panjang IFCCONTEXTDEPENDENTUNIT (#11) pada file IFC ini tidak didukung; file tidak diimpor."},
        {"#30=IFCLOCALPLACEMENT($,#31)", "#30=IFCGRIDPLACEMENT(#40,$)",
         "Penempatan IFCGRIDPLACEMENT (#30) pada file IFC ini tidak didukung; file tidak diimpor."},
        {"#31=IFCAXIS2PLACEMENT3D(#32,$,$)", "#31=IFCAXIS2PLACEMENT2D(#32,$)",
         "Penempatan IFCAXIS2PLACEMENT2D (#31) pada file IFC ini tidak didukung; file tidak diimpor."},
        {"#30=IFCLOCALPLACEMENT($,#31)", "#30=IFCLOCALPLACEMENT(#101,#31)",
         "Rantai penempatan #101 melingkar atau terlalu dalam; file tidak diimpor."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.to);
        const auto p = read_ifc_model(replaced(text, r.from, r.to));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), r.text);
    }
}

// ---------------------------------------------------------------- text models

TEST(TextModelImport, Tokens) {
    EXPECT_EQ(tokenize_model_line("Joint=12   CoordSys=GLOBAL   XorR=3.5   Y=0   Z=4"),
              (std::vector<std::string>{"Joint", "12", "CoordSys", "GLOBAL", "XorR", "3.5", "Y", "0", "Z", "4"}));
    EXPECT_EQ(tokenize_model_line("  POINT \"A 1\"  2.5 4 \"\" \"x=y\"\xE2\x80\x83z"),
              (std::vector<std::string>{"POINT", "A 1", "2.5", "4", "x=y", "z"}));
    const auto t = tokenize_model_line("Joint=Y CoordSys=GLOBAL XorR=1 Y=2");
    EXPECT_FALSE(find_keyword_ci(t, "Y"));  // the label Y is found first
    EXPECT_EQ(find_keyword_ci(t, "xorr"), 1.0);
    EXPECT_FALSE(find_keyword_ci(tokenize_model_line("a b XorR"), "XorR"));
}

TEST(TextModelImport, SapRows) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> frames;  // empty: the failure text
    };
    const std::string j12 = "Joint=1 CoordSys=GLOBAL XorR=0 Y=0 Z=0\nJoint=2 CoordSys=GLOBAL XorR=6 Y=0 Z=3\n";
    const Case cases[] = {
        {"one frame", j12 + "Frame=1 JointI=1 JointJ=2\n", {"(0,0,0)-(6,0,3)"}},
        {"points after members", "Frame=1 JointI=1 JointJ=2\n" + j12, {"(0,0,0)-(6,0,3)"}},
        {"no Z is z 0", "joint=1 XorR=0 Y=0\nJOINT=2 xorr=6 y=0\nFrame=1 JOINTI=1 jointj=2\n", {"(0,0,0)-(6,0,0)"}},
        {"no Y gives no point", "Joint=1 XorR=0 Y=0\nJoint=2 XorR=6 Z=3\nFrame=1 JointI=1 JointJ=2\n", {}},
        {"a joint named Y", "Joint=1 XorR=0 Y=0\nJoint=Y XorR=6 Y=2\nFrame=1 JointI=1 JointJ=Y\n", {}},
        {"labels compared exactly", "Joint=A1 XorR=0 Y=0\nJoint=a1 XorR=6 Y=0\nFrame=1 JointI=A1 JointJ=a1\n",
         {"(0,0,0)-(6,0,0)"}},
        {"quoted labels keep blanks and equals signs",
         "Joint=\"A 1=2\" XorR=0 Y=0\nJoint=B XorR=1 Y=0\nFrame=1 JointI=\"A 1=2\" JointJ=B\n", {"(0,0,0)-(1,0,0)"}},
        {"repeated either way", j12 + "Frame=1 JointI=1 JointJ=2\nFrame=2 JointI=2 JointJ=1\n", {"(0,0,0)-(6,0,3)"}},
        {"an inf end is skipped", j12 + "Joint=3 XorR=inf Y=0\nFrame=1 JointI=1 JointJ=3\nFrame=2 JointI=1 JointJ=2\n",
         {"(0,0,0)-(6,0,3)"}},
        {"points only", j12, {}},
        {"unknown points", j12 + "Frame=1 JointI=1 JointJ=9\n", {}},
        {"a keyword as the last token", j12 + "Frame=1 JointJ=2 JointI\n", {}},
        {"CR LF", with_crlf(j12 + "Frame=1 JointI=1 JointJ=2\n"), {"(0,0,0)-(6,0,3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = read_text_model(c.text);
        if (c.frames.empty()) {
            ASSERT_FALSE(p);
            EXPECT_EQ(p.error(), k_text_model_no_members);
        } else {
            ASSERT_TRUE(p) << p.error();
            EXPECT_EQ(frame_ends(*p), c.frames);
            EXPECT_EQ(section_of(*p, 0), "IMPOR");
        }
    }
}

TEST(TextModelImport, SapUnitsContinuationsAndCoordinateSystems) {
    const std::string text = fixture("portal_mm.s2k");
    ASSERT_FALSE(text.empty());
    for (const std::string& t : {text, with_crlf(text)}) {
        const auto p = read_text_model(t);
        ASSERT_TRUE(p) << p.error();
        // Millimetres: joint 3 at XorR 6000 (its Y and Z on the continued line) is (6, 0, 3) m.
        EXPECT_EQ(frame_ends(*p), (std::vector<std::string>{"(0,0,0)-(0,0,3)", "(0,0,3)-(6,0,3)"}));
    }
    const std::pair<const char*, double> units[] = {{"\"KN, m, C\"", 6000}, {"\"Kgf, cm, C\"", 60},
                                                    {"\"kip, ft, F\"", 6000 * 0.3048}, {"\"lb, in, F\"", 6000 * 0.0254}};
    for (const auto& [u, x] : units) {
        SCOPED_TRACE(u);
        const auto p = read_text_model(replaced(text, "\"N, mm, C\"", u));
        ASSERT_TRUE(p) << p.error();
        EXPECT_NEAR(p->joints.back().pos.x, x, 1e-9);
    }
    const auto furlong = read_text_model(replaced(text, "\"N, mm, C\"", "\"N, fur, C\""));
    ASSERT_FALSE(furlong);
    EXPECT_EQ(furlong.error(), "Satuan panjang \"fur\" pada file ini tidak didukung (m, cm, mm, ft, in); file tidak diimpor.");
    const auto cylinder = read_text_model(replaced(text, "Joint=3   CoordSys=GLOBAL   CoordType=Cartesian",
                                                   "Joint=3   CoordSys=GLOBAL   CoordType=Cylindrical"));
    ASSERT_FALSE(cylinder);
    EXPECT_EQ(cylinder.error(), "Joint 3: sistem koordinat Cylindrical tidak didukung (hanya Cartesian); file tidak diimpor.");
}

TEST(TextModelImport, EtabsStories) {
    // BASE at 0, STORY1 4 m above it, STORY2 3.5 m above that: 7.5 m.
    const std::string text = fixture("two_storey.e2k");
    ASSERT_FALSE(text.empty());
    const std::vector<std::string> expected{"(0,0,4)-(0,0,7.5)", "(0,0,0)-(0,0,4)", "(6,0,4)-(6,0,7.5)",
                                            "(6,0,0)-(6,0,4)",   "(0,0,7.5)-(6,0,7.5)", "(0,0,4)-(6,0,4)"};
    for (const std::string& t : {text, with_crlf(text)}) {
        const auto p = read_text_model(t);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(frame_ends(*p), expected);
        EXPECT_EQ(p->joints.size(), 6u);
    }
    // Stories that cannot be resolved refuse the file rather than import it flat.
    for (const auto& [from, to] : {std::pair{"STORY \"BASE\"  ELEV 0", "STORY \"BASE\""},
                                   std::pair{"LINEASSIGN  \"B1\"  \"STORY1\"", "LINEASSIGN  \"B1\"  \"STORY9\""}}) {
        SCOPED_TRACE(to);
        const auto p = read_text_model(replaced(text, from, to));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), k_text_model_no_members);
    }
    // Millimetres by the UNITS row.
    const auto mm = read_text_model(replaced(replaced(text, "\"M\"", "\"MM\""), "POINT \"2\"  6 0", "POINT \"2\"  6000 0"));
    ASSERT_TRUE(mm) << mm.error();
    EXPECT_NEAR(mm->joints[3].pos.x, 6.0, 1e-12);
    EXPECT_NEAR(mm->joints[3].pos.z, 0.004, 1e-12);  // the story heights are millimetres too
}

TEST(TextModelImport, EtabsPlanLines) {
    // Without stories the lines lie in the plan at z 0; a row of four tokens names no second end.
    const auto p = read_text_model("POINT \"1\" 0 0\nPOINT \"2\" 6 0\nPOINT 3 1\nLINE \"B1\" BEAM \"1\" \"2\" 0\n"
                                   "LINE \"B2\" beam \"2\"\nLINE \"B3\" SLAB \"1\" \"2\"\n");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(frame_ends(*p), (std::vector<std::string>{"(0,0,0)-(6,0,0)"}));
    const auto four = read_text_model("POINT \"1\" 0 0\nPOINT \"2\" 6 0\nLINE \"1\" BEAM \"2\"\n");
    ASSERT_FALSE(four);
    EXPECT_EQ(four.error(), k_text_model_no_members);
}

// ---------------------------------------------------------------- steel library

TEST(SteelLibraryImport, RecordsToGeneralRows) {
    // A 1000 mm² = 10 cm²; Ix 2e6 mm⁴ = 200 cm⁴; Iy 5e5 mm⁴ = 50 cm⁴; J missing: 0.001 mm⁴ = 1e-7 cm⁴.
    const auto rows = read_steel_library(R"({"profil": [
        {"nama": "P1", "kode": "WF", "dim": {"d": 300}, "A": 1000, "Ix": 2000000, "Iy": 500000},
        {"name": "P2", "A": 1.0e3, "Ix": 2.0e6, "Iy": 5.0e5, "J": 0},
        {"nama": 5, "name": "teks", "keluarga": "H", "dim": {"h": "x", "D": 250, "b": "y", "bf": 125}, "A": 1000, "Ix": 2000000, "Iy": 500000, "J": -4},
        {"nama": "P1", "A": 1000, "Ix": 2000000, "Iy": 500000, "J": 20000},
        {"nama": "nol", "A": 0, "Ix": 2000000, "Iy": 500000},
        {"nama": "negatif", "A": 1000, "Ix": -1, "Iy": 500000},
        {"nama": "teks", "A": "1000", "Ix": 2000000, "Iy": 500000},
        {"nama": "tanpa Iy", "A": 1000, "Ix": 2000000},
        7
    ]})");
    ASSERT_TRUE(rows) << rows.error();
    ASSERT_EQ(rows->size(), 4u);
    struct Row {
        const char* name;
        const char* family;
        double h, b, j;
    };
    const Row expected[] = {{"P1", "WF", 300, 300, 1e-7}, {"P2", "Impor", 100, 100, 1e-7},
                            {"?", "H", 250, 125, 1e-7}, {"P1", "Impor", 100, 100, 2.0}};
    for (std::size_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const SteelProfile& r = (*rows)[k];
        EXPECT_EQ(r.name, expected[k].name);
        EXPECT_EQ(r.family, expected[k].family);
        ASSERT_TRUE(std::holds_alternative<shape::General>(r.shape));
        const auto& g = std::get<shape::General>(r.shape);
        EXPECT_DOUBLE_EQ(g.a_cm2, 10.0);
        EXPECT_DOUBLE_EQ(g.i33_cm4, 200.0);
        EXPECT_DOUBLE_EQ(g.i22_cm4, 50.0);
        EXPECT_DOUBLE_EQ(g.j_cm4, expected[k].j);
        EXPECT_EQ(g.h, expected[k].h);
        EXPECT_EQ(g.b, expected[k].b);
    }
}

TEST(SteelLibraryImport, Failures) {
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", k_library_bad_format},
        {R"({})", k_library_bad_format},
        {R"({"profil": {"A": 1}, "profiles": [{"A": 1000, "Ix": 2000000, "Iy": 500000}]})", k_library_bad_format},
        {R"({"profiles": []})", k_library_no_profiles},
        {R"({"profil": [{"A": 1000, "Ix": 2000000}, {"A": 1, "Ix": 1}]})", k_library_no_profiles},
    };
    for (const auto& [text, failure] : cases) {
        SCOPED_TRACE(text);
        const auto r = read_steel_library(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), failure);
    }
    const auto broken = read_steel_library("{\n  \"profil\": [,]\n}");
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().find("line 2 column"), std::string::npos) << broken.error();
    // "profiles" is read when "profil" is missing.
    EXPECT_TRUE(read_steel_library(R"({"profiles": [{"A": 1000, "Ix": 2000000, "Iy": 500000}]})"));
}
