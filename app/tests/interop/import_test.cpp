/*
 * Feeds IFC files, text models and JSON steel libraries to their importers and compares the
 * resulting joints, members, sections and messages with exact expectations. The shared builder and
 * the number readers are tested first, then the two model formats and the library. Tables of cases
 * mostly start from one valid text, exchange one piece of it and check either the refusal or the
 * summary through expect_import. Many expected messages name a line, so a line added ahead of the
 * changed piece, in a data file or in a helper here, shifts them.
 */
#include "interop/import.hpp"

#include "project/types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>
#include "test_data_dir.hpp"

using namespace tavik;

namespace {

// Binary mode keeps the line ends as they are on disk, which the CR LF variants depend on. A file
// that cannot be opened gives an empty string, so callers assert that the text is not empty before
// they use it.
std::string fixture(const char* name) {
    std::ifstream in(std::string(TAVIK_TEST_DATA) + "/interop/" + name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Expects plain LF input: a text that already has CR LF would end up with two carriage returns per
// line.
std::string with_crlf(const std::string& lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Exchanges the first occurrence only. Where a piece stands in several places, `from` must carry
// enough of its surroundings to pick the right one, as "((0.,0.,3500.))" does with its
// parentheses.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    // A fatal assertion needs a function that returns void, so a missing piece only records a
    // failure here. The condition on the next line then keeps replace() from throwing on npos, and
    // the text goes back unchanged.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each frame as its two end points, "(x,y,z)-(x,y,z)" rounded to the millimetre.
std::vector<std::string> frame_ends(const Project& p) {
    std::vector<std::string> out;
    const auto pt = [](const Vec3& v) {
        char b[96];
        // Adding 0.0 turns a negative zero into a positive one; otherwise a coordinate of
        // -0.0000001 would round to -0, print as "-0" and miss the expected "0". Rounding to the
        // millimetre takes up the noise of unit conversion: 3.5000000001 prints as 3.5.
        std::snprintf(b, sizeof b, "(%g,%g,%g)", std::round(v.x * 1000) / 1000 + 0.0,
                      std::round(v.y * 1000) / 1000 + 0.0, std::round(v.z * 1000) / 1000 + 0.0);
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
    // Two members in one file need numbers that do not meet. Member 20 with three points takes 20
    // to 23 and 30 to 32, so 40 is free for the next. Each member is four lines and one more per
    // point, which the line numbers in expected messages count on.
    const auto ref = [](int n) { return "#" + std::to_string(n); };
    // The name goes in as it is, so an apostrophe or a backslash in it must already be written in
    // STEP's escaped form.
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

// A file of the entities `data`, in metres: the unit assignment follows them, so that their lines
// are as written; a text without an instance gets none.
std::string ifc_file(const std::string& data) {
    // The unit entities are themselves instances. Adding them to a text without any would turn the
    // expected "no entities" failure into "no members", so such a text is left bare. The numbers
    // 9000 and 9001 lie clear of those used by the cases.
    const std::string units = data.find('#') == std::string::npos
                                  ? ""
                                  : "#9000=IFCUNITASSIGNMENT((#9001));\n#9001=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n";
    return "ISO-10303-21;\nHEADER;\nFILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n" + data + units +
           "ENDSEC;\nEND-ISO-10303-21;\n";
}

// One file of an import table: the test file with `from` replaced by `to` (none: as it is), and
// the failure it gives, or the summary of what it imported.
struct ImportCase {
    // The three pointers are not owned: they must point at literals or at strings that live as
    // long as the table.
    const char* name;
    const char* from;
    const char* to;
    std::string outcome;
    // False expects a refusal with `outcome` as the whole error text; true expects an import with
    // `outcome` as the whole summary, its list of skipped members included.
    bool imported = false;
};

// Takes the importer as a function pointer so that the IFC and the text-model tables share it. A
// fatal assertion leaves only this function, so the caller's loop goes on with the next case.
void expect_import(fea::Result<ModelImport> (*import)(std::string_view), const std::string& text, const ImportCase& c) {
    SCOPED_TRACE(c.name);
    // An empty `from` has to be caught here: searching for an empty string succeeds at position 0,
    // and `to` would be inserted before the header.
    const auto m = import(*c.from ? replaced(text, c.from, c.to) : text);
    if (!c.imported) {
        ASSERT_FALSE(m);
        EXPECT_EQ(m.error(), c.outcome);
        return;
    }
    ASSERT_TRUE(m) << m.error();
    EXPECT_EQ(model_import_summary(*m), c.outcome);
    // The member count in the summary is kept apart from the project's frames; this ties the two
    // together.
    EXPECT_EQ(m->project.frames.size(), m->members);
}

}  // namespace

// ---------------------------------------------------------------- builder

TEST(ImportBuilder, JointsSharedBelowTheToleranceAndMembersOnce) {
    Project p = new_import_project();
    EXPECT_TRUE(p.joints.empty());
    EXPECT_TRUE(p.frames.empty());
    ASSERT_FALSE(p.materials.empty());
    // The lookup holds what the project already contains and is passed along with it on each call,
    // which is how later members find the joints and members added before them.
    ModelLookup look = build_model_lookup(p);
    const std::size_t s = find_or_add_section(p, "B1");
    EXPECT_TRUE(add_imported_member(p, look, {0, 0, 0}, {6, 0, 0}, s));
    // A member is known by its pair of joints without regard to direction, so the reversed one is
    // turned down just like the plain repeat after it.
    EXPECT_FALSE(add_imported_member(p, look, {6, 0, 0}, {0, 0, 0}, s));  // B–A after A–B
    EXPECT_FALSE(add_imported_member(p, look, {0, 0, 0}, {6, 0, 0}, s));
    EXPECT_EQ(p.frames.size(), 1u);
    // 0.00005 m from the first joint is that joint; 0.0001 m is not (strictly below 1e-4).
    EXPECT_TRUE(add_imported_member(p, look, {0.00005, 0, 0}, {0, 0, 3}, s));
    EXPECT_EQ(p.frames.back().i, 0u);
    EXPECT_TRUE(add_imported_member(p, look, {0.0001, 0, 0}, {0, 0, 3}, s));
    // The four joints are (0,0,0), (6,0,0), (0,0,3) and the new one at 0.0001. The member from
    // 0.00005 reused joint 0 and added only its far end.
    EXPECT_EQ(p.joints.size(), 4u);
    // Shorter than 1e-4 m: one joint, no frame, but the section asked for first is there.
    const std::size_t before = p.sections.size();
    const std::size_t t = find_or_add_section(p, "pendek");
    // The ends lie 0.03 mm apart and fall on one joint. That joint stays in the project, the
    // fifth, although the call reports that no member was added.
    EXPECT_FALSE(add_imported_member(p, look, {9, 9, 9}, {9.00003, 9, 9}, t));
    EXPECT_EQ(p.joints.size(), 5u);
    EXPECT_EQ(p.frames.size(), 3u);
    EXPECT_EQ(p.sections.size(), before + 1);

    // Geometry is what an import brings: frames come without the truss flag and without rotation,
    // and a joint has none of its six restraints set.
    const PFrame& f = p.frames[0];
    EXPECT_FALSE(f.truss);
    EXPECT_EQ(f.cardinal, 10);
    EXPECT_EQ(f.beta, 0.0);
    EXPECT_EQ(p.joints[0].restraint, (std::array<bool, 6>{}));
}

TEST(ImportBuilder, SectionsByExactNameWithTheDefaultRectangle) {
    Project p = new_import_project();
    // New sections go behind those the fresh project already has, so the expected indices count
    // from here rather than from 0.
    const std::size_t n = p.sections.size();
    const std::size_t a = find_or_add_section(p, "balok");
    // Names are compared with their case, so "Balok" becomes a second section and does not reuse
    // "balok".
    const std::size_t b = find_or_add_section(p, "Balok");
    EXPECT_EQ(a, n);
    EXPECT_EQ(b, n + 1);
    EXPECT_EQ(find_or_add_section(p, "balok"), a);
    const FrameSection& s = p.sections[a];
    ASSERT_TRUE(std::holds_alternative<shape::Rect>(s.shape));
    // An import gives a name but no dimensions, so a new section gets this 300 × 400 rectangle
    // with 40 cover until someone sets its real shape.
    EXPECT_EQ(std::get<shape::Rect>(s.shape).b, 300.0);
    EXPECT_EQ(std::get<shape::Rect>(s.shape).h, 400.0);
    EXPECT_EQ(s.material, 0u);
    EXPECT_EQ(s.role, Role::Auto);
    EXPECT_EQ(s.rebar.cover, 40.0);

    // A project without materials gets the default library first; material 0 is its steel.
    Project bare;
    // The index is returned after the library has been loaded. An index taken before that would
    // point at one of the library's own sections.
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
    // Overflow and underflow are values and not errors: 1e400 reads as infinity and 1e-400 as 0.
    // The readers above this level then refuse non-finite coordinates themselves, with a message
    // that names the member.
    const std::pair<const char*, double> good[] = {{"0", 0},
                                                   {"0.", 0},
                                                   {"3.E-05", 0.00003},
                                                   {".5", 0.5},
                                                   {"-2.5", -2.5},
                                                   {"+4", 4},
                                                   {"1000", 1000},
                                                   {"1.0e3", 1000},
                                                   {"1E+2", 100},
                                                   {"1e400", inf},
                                                   {"-1e400", -inf},
                                                   {"1e-400", 0},
                                                   {"0.000001e-320", 0},
                                                   {"INF", inf},
                                                   {"-Infinity", -inf},
                                                   {"1234567890123456789012345678901234567890", 1.2345678901234568e39}};
    for (const auto& [text, v] : good) {
        SCOPED_TRACE(text);
        const auto r = read_import_number(text);
        ASSERT_TRUE(r);
        EXPECT_EQ(*r, v);
    }
    // NaN is unequal to itself, so it cannot stand in the table above, whose rows are compared
    // with EXPECT_EQ.
    EXPECT_TRUE(std::isnan(*read_import_number("nan")));
    EXPECT_TRUE(std::isnan(*read_import_number("NaN")));
    // The whole text must be a number. Several of these would pass a C library reading: strtod
    // skips the blank in " 1", reads "0x10" as 16 and takes "1,5" as 1 with a rest. The last entry
    // is a digit outside ASCII.
    for (const char* bad : {"", ".", "-", "e5", "1e", "1e+", "0x10", "1,5", "1.2.3", " 1", "1 ", "infinit", "nan(1)",
                            "++1", "1d3", "١"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(read_import_number(bad));
    }
}

TEST(ImportNumbers, IfcRefsAndNumbers) {
    // References come back in order with repeats kept and parentheses ignored. A "#" without
    // digits gives nothing. The largest 64-bit number, 18446744073709551615, is still read, and
    // the one after it is dropped rather than wrapped to 0.
    EXPECT_EQ(ifc_refs("#12,$,(#3,#3),#,#x,#18446744073709551615,#18446744073709551616"),
              (std::vector<std::uint64_t>{12, 3, 3, 18446744073709551615ull}));
    // Quoted text is passed over, and a tab and a no-break space (C2 A0) separate numbers like a
    // comma. The literal is split in two because the compiler would otherwise read the 6 as a
    // further digit of the \xA0 escape.
    EXPECT_EQ(ifc_numbers("(0.,2.5E1, -3) 'a' 4\t5\xC2\xA0"
                          "6"),
              (std::vector<double>{0, 25, -3, 4, 5, 6}));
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
    // Members follow their instance numbers 20, 50, 80 and not their place in the file. Joints are
    // shared between them, so six member ends give the three corners of a triangle.
    EXPECT_EQ(frame_ends(*p), (std::vector<std::string>{"(0,0,3)-(6,0,3)", "(0,0,0)-(0,0,3)", "(6,0,3)-(0,0,0)"}));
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
    // Two kinds of trouble are kept apart. A broken or repeated instance number refuses the file;
    // a member whose ends are not finite is skipped and reported. A member whose axis cannot be
    // found at all ends in the plain "no members" text when nothing else is left.
    const Case cases[] = {
        {"a number given twice refuses the file",
         beam + "#31=IFCCARTESIANPOINT((7.,0.,0.));\n",
         {},
         "Baris 12: entitas #31 sudah didefinisikan di baris 11; file tidak diimpor."},
        {"two-dimensional points are skipped",
         ifc_member(20, "IFCBEAM", "B1", {"0.,0.", "5.,0."}),
         {},
         k_ifc_no_members},
        {"one point with three numbers is not an axis",
         ifc_member(20, "IFCBEAM", "B1", {"0.,0.,0.", "5.,0."}),
         {},
         k_ifc_no_members},
        {"an inf coordinate skips the member",
         beam + ifc_member(40, "IFCBEAM", "B2", {"0.,0.,0.", "inf,0.,0."}),
         {"(0,0,0)-(5,0,0)"},
         ""},
        {"nan alone",
         ifc_member(40, "IFCBEAM", "B2", {"0.,0.,0.", "1.,NaN,0."}),
         {},
         "Tidak ada batang yang dapat diimpor; 1 dilewati:\nIFCBEAM #40 \"B2\" (baris 6): ujung tidak berhingga (NaN "
         "atau ∞)"},
        {"no member", "#1=IFCCARTESIANPOINT((0.,0.,0.));\n", {}, k_ifc_no_members},
        {"a missing product shape", "#1=IFCBEAM('x',$,'B',$,$,$,#9,$);\n#9=IFCPOLYLINE((#1));\n", {}, k_ifc_no_members},
        {"not IFC", "hello;\nworld\n", {}, k_ifc_no_entities},
        {"number not decimal",
         "#1a=IFCBEAM('x');\n#=IFCBEAM('y');\n",
         {},
         "Baris 6: nomor entitas #1a bukan bilangan bulat 64 bit; file tidak diimpor."},
        {"empty", "", {}, k_ifc_no_entities},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto p = read_ifc_model(ifc_file(c.text));
        // The empty list is the switch between the two outcomes, so a case that should import has
        // to name at least one frame.
        if (c.frames.empty()) {
            ASSERT_FALSE(p);
            EXPECT_EQ(p.error(), c.failure);
        } else {
            ASSERT_TRUE(p) << p.error();
            EXPECT_EQ(frame_ends(*p), c.frames);
        }
    }
}

// What the reader cannot place: STEP text that does not parse, and instance numbers given twice
// or beyond 64 bits, refuse the file with the line; a member that cannot stand is left out, counted
// and named with its reason.
TEST(IfcImport, RefusesOrCountsWhatItCannotPlace) {
    const std::string text = fixture("portal_mm.ifc");
    ASSERT_FALSE(text.empty());
    // These prefixes begin the report on a skipped member: keyword, number, name and the line of
    // its statement. Both columns appear together below because they share the axis point #108;
    // spoiling it skips K1 and K2 and leaves the beam B1.
    const std::string k1 = "IFCCOLUMN #100 \"K1\" (baris 18): ", k2 = "IFCCOLUMNSTANDARDCASE #110 \"K2\" (baris 27): ";
    // The number 184467440737095516160 is ten times 2^64, too large as an instance number and as a
    // reference. With .ATTO. a column of 3500 units is 3.5e-15 m long, far below the 1e-4 m joint
    // tolerance, so its ends coincide and it counts as having no length.
    const ImportCase cases[] = {
        {"a Name whose escape and string never close", "'K1'", "'K\\X2\\00",
         "Baris 18: entitas #100: teks tanpa tanda kutip penutup; file tidak diimpor."},
        {"a point given twice", "#108=IFCCARTESIANPOINT((0.,0.,3500.));",
         "#108=IFCCARTESIANPOINT((0.,0.,3500.));\n#108=IFCCARTESIANPOINT((9.,9.,9.));",
         "Baris 27: entitas #108 sudah didefinisikan di baris 26; file tidak diimpor."},
        {"an instance number beyond 64 bits", "#100=IFCCOLUMN", "#184467440737095516160=IFCCOLUMN",
         "Baris 18: nomor entitas #184467440737095516160 bukan bilangan bulat 64 bit; file tidak diimpor."},
        {"a reference beyond 64 bits", "#101,#104", "#101,#184467440737095516160",
         "Baris 18: entitas #100: nomor entitas #184467440737095516160 di luar rentang 64 bit; file tidak diimpor."},
        {"a parenthesis that never closes", "#103=IFCCARTESIANPOINT((0.,0.,0.));", "#103=IFCCARTESIANPOINT((0.,0.,0.);",
         "Baris 21: entitas #103: tanda kurung tidak berpasangan; file tidak diimpor."},
        {"attometres shrink every member to nothing", ".MILLI.", ".ATTO.",
         "Tidak ada batang yang dapat diimpor; 3 dilewati:\n" + k1 + "panjang nol (kedua ujung berimpit)\n" + k2 +
             "panjang nol (kedua ujung berimpit)\nIFCBEAM #120 \"B1\" (baris 33): panjang nol (kedua ujung berimpit)"},
        {"a NaN end", "((0.,0.,3500.))", "((0.,0.,NaN))",
         "1 batang diimpor, 2 dilewati:\n" + k1 + "ujung tidak berhingga (NaN atau ∞)\n" + k2 +
             "ujung tidak berhingga (NaN atau ∞)",
         true},
        {"an infinite end", "((0.,0.,3500.))", "((0.,0.,-inf))",
         "1 batang diimpor, 2 dilewati:\n" + k1 + "ujung tidak berhingga (NaN atau ∞)\n" + k2 +
             "ujung tidak berhingga (NaN atau ∞)",
         true},
        {"a zero-length axis", "((0.,0.,3500.))", "((0.,0.,0.))",
         "1 batang diimpor, 2 dilewati:\n" + k1 + "panjang nol (kedua ujung berimpit)\n" + k2 +
             "panjang nol (kedua ujung berimpit)",
         true},
        // 1.1e10 mm is 1.1e7 m, beyond a map grid
        {"an end beyond the plausible coordinates", "((0.,0.,3500.))", "((0.,0.,1.1E10))",
         "1 batang diimpor, 2 dilewati:\n" + k1 + "koordinat 1.100e7 m di luar rentang wajar ±1e7 m\n" + k2 +
             "koordinat 1.100e7 m di luar rentang wajar ±1e7 m",
         true},
        {"the test file", "", "", "3 batang diimpor", true},
    };
    for (const ImportCase& c : cases) expect_import(import_ifc_model, text, c);
}

TEST(IfcImport, NameIsTheSecondStringDecoded) {
    // Strings are counted and not argument positions: the first quoted text is the GlobalId and
    // the next one is the name, so a $ in the name's place lets the description move up. With no
    // second text the section is called "IFC".
    const std::pair<const char*, const char*> cases[] = {
        {"'g',$,'Balok B1',$", "Balok B1"},
        {"'g',$,' B1 ',$", " B1 "},       // kept as written
        {"'g',$,'O''Neil',$", "O'Neil"},  // a doubled apostrophe is one apostrophe
        {"'g',$,'A\\\\B',$", "A\\B"},     // a doubled backslash one backslash
        {"'g',$,'K 600\\X2\\00D7\\X0\\600',$", "K 600×600"},
        {"'g',$,'\\X2\\00E900D7\\X0\\ \\X4\\0001F600\\X0\\',$", "é× \U0001F600"},
        {"'g',$,'caf\\X\\E9',$", "café"},  // one ISO 8859-1 character
        {"'g',$,$,'Desc'", "Desc"},        // no Name: the next quoted text
        {"'g',$", "IFC"},
    };
    for (const auto& [args, name] : cases) {
        SCOPED_TRACE(args);
        // The entity is written on its own rather than with ifc_member, because the arguments up
        // to the name are what varies. The chain below it gives one valid axis of 1 m, so the
        // import succeeds whatever the name is.
        const std::string text = "#1=IFCBEAM(" + std::string(args) +
                                 ",$,$,$,$,$,#2);\n#2=IFCPRODUCTDEFINITIONSHAPE($,$,(#3));\n"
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
    // The storey origin is (1, 2, 0) m. K2 stands 6 m further at x = 7. The beam starts at 1 + 6 =
    // 7 and runs 6 m towards -X, ending at x = 1. An ignored rotation would end it at 13 instead.
    const std::vector<std::string> expected{"(1,2,0)-(1,2,3.5)", "(7,2,0)-(7,2,3.5)", "(7,2,3.5)-(1,2,3.5)"};
    for (const std::string& t : {text, with_crlf(text)}) {
        const auto p = read_ifc_model(t);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(frame_ends(*p), expected);
        // The beam's ends fall on the column tops, so six member ends make four joints. Placements
        // that were slightly off would show up here as extra joints.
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
        {"IFCCONVERSIONBASEDUNIT(#13,.LENGTHUNIT.,'FOOT',#14)", 304.8},  // 1000 ft × 0.3048
        {"IFCCONVERSIONBASEDUNIT(#13,.LENGTHUNIT.,'INCH',#14)", 25.4},   // 1000 in × 0.0254
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.unit);
        // Only the declared unit changes; the coordinates stay. The same 1000 then means 1000 m,
        // 10 m, 304.8 m or 25.4 m.
        const auto p = read_ifc_model(replaced(text, "IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", u.unit));
        ASSERT_TRUE(p) << p.error();
        // Joint 0 is the base of K1, the member with the lowest instance number. Its y is twice
        // its x because the storey origin is at 1000 and 2000 units.
        EXPECT_NEAR(p->joints[0].pos.x, u.metres, 1e-9);
        EXPECT_NEAR(p->joints[0].pos.y, 2 * u.metres, 1e-9);
    }

    struct Refused {
        const char* from;
        const char* to;
        const char* text;
    };
    // A unit or placement that cannot be read refuses the whole file, since it would shift or
    // scale members that otherwise look right. In the last case #30 is made to depend on #101, a
    // column's placement, and following the chain does not come to an end.
    const Refused refused[] = {
        {"#11=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.)", "#11=IFCCONTEXTDEPENDENTUNIT(#13,.LENGTHUNIT.,'ELL')",
         "Satuan panjang IFCCONTEXTDEPENDENTUNIT (#11, baris 10) pada file IFC ini tidak didukung; file tidak "
         "diimpor."},
        {"#30=IFCLOCALPLACEMENT($,#31)", "#30=IFCGRIDPLACEMENT(#40,$)",
         "Penempatan IFCGRIDPLACEMENT (#30, baris 15) pada file IFC ini tidak didukung; file tidak diimpor."},
        {"#31=IFCAXIS2PLACEMENT3D(#32,$,$)", "#31=IFCAXIS2PLACEMENT2D(#32,$)",
         "Penempatan IFCAXIS2PLACEMENT2D (#31, baris 16) pada file IFC ini tidak didukung; file tidak diimpor."},
        {"#30=IFCLOCALPLACEMENT($,#31)", "#30=IFCLOCALPLACEMENT(#101,#31)",
         "Rantai penempatan IFCLOCALPLACEMENT (#101, baris 19) melingkar atau terlalu dalam; file tidak diimpor."},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.to);
        const auto p = read_ifc_model(replaced(text, r.from, r.to));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), r.text);
    }
}

// No length unit is assumed: a file without one, with one that cannot be resolved, or with two
// is refused and says why.
TEST(IfcImport, LengthUnitIsNeverAssumed) {
    const std::string text = fixture("portal_mm.ifc");
    ASSERT_FALSE(text.empty());
    // The cases hold pointers into this string through c_str(), so it must outlive the table and
    // stay unchanged while the table is in use.
    const std::string list = "#10=IFCUNITASSIGNMENT((#12,#11));";
    // Only a single, resolvable length unit is accepted. Metres listed beside millimetres refuse
    // the file, but #11 listed twice is one unit and imports. The messages tell apart a missing
    // list, a list without a length unit, a reference to the list itself and a reference to
    // nothing.
    const ImportCase cases[] = {
        {"no unit assignment", list.c_str(), "#10=IFCPROPERTYSET('x',$,'P',$,());", k_ifc_no_length_unit},
        {"no length unit in the list", list.c_str(), "#10=IFCUNITASSIGNMENT((#12));",
         "Daftar satuan IFCUNITASSIGNMENT (#10, baris 9) tidak memuat satuan panjang (LENGTHUNIT); satuan tidak "
         "ditebak, file tidak diimpor."},
        {"a list that refers to itself", list.c_str(), "#10=IFCUNITASSIGNMENT((#10));",
         "Satuan panjang tidak dapat ditentukan: daftar satuan #10 merujuk #10, dirinya sendiri; file tidak "
         "diimpor."},
        {"a unit that is not there", list.c_str(), "#10=IFCUNITASSIGNMENT((#12,#19));",
         "Satuan panjang tidak dapat ditentukan: daftar satuan #10 merujuk #19 yang tidak ada; file tidak diimpor."},
        {"two length units", list.c_str(),
         "#10=IFCUNITASSIGNMENT((#12,#11,#13));\n#13=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);",
         "File IFC ini menyatakan dua satuan panjang (IFCSIUNIT #11 dan IFCSIUNIT #13); satuan tidak ditebak, file "
         "tidak diimpor."},
        {"one length unit named twice", list.c_str(), "#10=IFCUNITASSIGNMENT((#11,#12,#11));", "3 batang diimpor",
         true},
    };
    for (const ImportCase& c : cases) expect_import(import_ifc_model, text, c);
}

// STEP allows any line layout and comments between tokens: the file with a comment after every
// statement, on one line, or with a line break after every comma reads as the file itself.
TEST(IfcImport, CommentsAndAnyLineLayout) {
    const std::string text = fixture("portal_mm.ifc");
    ASSERT_FALSE(text.empty());
    const auto plain = read_ifc_model(text);
    ASSERT_TRUE(plain) << plain.error();
    // The first layout puts an apostrophe and a semicolon inside a comment, where they must
    // neither open a string nor end the statement. The last does the reverse: a semicolon and
    // comment marks inside a quoted name are plain text and must not cut it.
    const std::pair<const char*, std::string> layouts[] = {
        {"a comment after every statement", replaced(text, ";\n", "; /* it's; a note */\n")},
        {"a comment inside a statement", replaced(text, "#101,#104", "#101, /* placement */ #104")},
        {"on one line", replaced(text, "\n", "")},
        {"a line break after every comma", replaced(text, ",", ",\r\n")},
        {"a name holding ; and /*", replaced(text, "'K1'", "'K1;/*x*/'")},
    };
    for (const auto& [name, t] : layouts) {
        SCOPED_TRACE(name);
        const auto p = read_ifc_model(t);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(frame_ends(*p), frame_ends(*plain));
    }
    // Index 4 is the layout with the changed name, so the order of the table matters here. Equal
    // frame ends alone would not show that the name came through whole.
    const auto named = read_ifc_model(layouts[4].second);
    ASSERT_TRUE(named);
    EXPECT_EQ(section_of(*named, 0), "K1;/*x*/");
    // A comment that never closes hides the rest of the file.
    const auto open = read_ifc_model(replaced(text, "#100=IFCCOLUMN", "/* #100=IFCCOLUMN"));
    ASSERT_FALSE(open);
    EXPECT_EQ(open.error(), k_ifc_no_members);
}

// ---------------------------------------------------------------- text models

TEST(TextModelImport, Tokens) {
    // Blanks and equals signs both separate, so "Joint=12" gives two tokens and a keyword's value
    // is the token after it.
    EXPECT_EQ(tokenize_model_line("Joint=12   CoordSys=GLOBAL   XorR=3.5   Y=0   Z=4"),
              (std::vector<std::string>{"Joint", "12", "CoordSys", "GLOBAL", "XorR", "3.5", "Y", "0", "Z", "4"}));
    // Quotes keep blanks and equals signs inside one token, and an empty pair of quotes gives no
    // token. The bytes E2 80 83 are U+2003, a wide blank, which separates like an ordinary one.
    EXPECT_EQ(tokenize_model_line("  POINT \"A 1\"  2.5 4 \"\" \"x=y\"\xE2\x80\x83z"),
              (std::vector<std::string>{"POINT", "A 1", "2.5", "4", "x=y", "z"}));
    // The lookup takes the first token that matches and reads the one after it as a number. Here
    // the label Y comes first and is followed by "CoordSys", so there is no value, although Y=2
    // stands later in the row.
    const auto t = tokenize_model_line("Joint=Y CoordSys=GLOBAL XorR=1 Y=2");
    EXPECT_FALSE(find_keyword_ci(t, "Y"));  // the label Y is found first
    EXPECT_EQ(find_keyword_ci(t, "xorr"), 1.0);
    // A keyword at the end of the row has no token after it; the lookup must give nothing and not
    // read past the list.
    EXPECT_FALSE(find_keyword_ci(tokenize_model_line("a b XorR"), "XorR"));
}

TEST(TextModelImport, SapRows) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> frames;  // empty: the failure text
        // Applies where nothing was skipped with a reason, as in the case with points only. Cases
        // that skip rows give their own text.
        std::string failure = k_text_model_no_members;
    };
    const std::string none = "Tidak ada batang yang dapat diimpor; ";
    const std::string j12 = "Joint=1 CoordSys=GLOBAL XorR=0 Y=0 Z=0\nJoint=2 CoordSys=GLOBAL XorR=6 Y=0 Z=3\n";
    // Points are collected before members are built, so the order of rows is free. A joint without
    // coordinates is counted as skipped, and a frame that needs it is counted again for its
    // missing point, which is why one bad joint gives "2 dilewati". A repeated member disappears
    // into the first.
    const Case cases[] = {
        {"one frame", j12 + "Frame=1 JointI=1 JointJ=2\n", {"(0,0,0)-(6,0,3)"}},
        {"points after members", "Frame=1 JointI=1 JointJ=2\n" + j12, {"(0,0,0)-(6,0,3)"}},
        {"no Z is z 0", "joint=1 XorR=0 Y=0\nJOINT=2 xorr=6 y=0\nFrame=1 JOINTI=1 jointj=2\n", {"(0,0,0)-(6,0,0)"}},
        {"no Y gives no point",
         "Joint=1 XorR=0 Y=0\nJoint=2 XorR=6 Z=3\nFrame=1 JointI=1 JointJ=2\n",
         {},
         none + "2 dilewati:\nBaris 2: joint \"2\" tanpa koordinat XorR dan Y\nBaris 3: titik \"2\" tidak ada"},
        {"a joint named Y",
         "Joint=1 XorR=0 Y=0\nJoint=Y XorR=6 Y=2\nFrame=1 JointI=1 JointJ=Y\n",
         {},
         none + "2 dilewati:\nBaris 2: joint \"Y\" tanpa koordinat XorR dan Y\nBaris 3: titik \"Y\" tidak ada"},
        {"labels compared exactly",
         "Joint=A1 XorR=0 Y=0\nJoint=a1 XorR=6 Y=0\nFrame=1 JointI=A1 JointJ=a1\n",
         {"(0,0,0)-(6,0,0)"}},
        {"quoted labels keep blanks and equals signs",
         "Joint=\"A 1=2\" XorR=0 Y=0\nJoint=B XorR=1 Y=0\nFrame=1 JointI=\"A 1=2\" JointJ=B\n",
         {"(0,0,0)-(1,0,0)"}},
        {"repeated either way", j12 + "Frame=1 JointI=1 JointJ=2\nFrame=2 JointI=2 JointJ=1\n", {"(0,0,0)-(6,0,3)"}},
        {"an inf end is skipped",
         j12 + "Joint=3 XorR=inf Y=0\nFrame=1 JointI=1 JointJ=3\nFrame=2 JointI=1 JointJ=2\n",
         {"(0,0,0)-(6,0,3)"}},
        {"points only", j12, {}},
        {"unknown points",
         j12 + "Frame=1 JointI=1 JointJ=9\n",
         {},
         none + "1 dilewati:\nBaris 3: titik \"9\" tidak ada"},
        {"a keyword as the last token",
         j12 + "Frame=1 JointJ=2 JointI\n",
         {},
         none + "1 dilewati:\nBaris 3: frame \"1\" tanpa JointI dan JointJ"},
        {"CR LF", with_crlf(j12 + "Frame=1 JointI=1 JointJ=2\n"), {"(0,0,0)-(6,0,3)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without a unit the file would be refused before any of these rules showed.
        const auto p = read_text_model(c.text + "CurrUnits=\"KN, m, C\"\n");  // last: the lines as written
        if (c.frames.empty()) {
            ASSERT_FALSE(p);
            EXPECT_EQ(p.error(), c.failure);
        } else {
            ASSERT_TRUE(p) << p.error();
            EXPECT_EQ(frame_ends(*p), c.frames);
            // Frame rows give no section here, so the members share one section with this fixed
            // name.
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
    // Only the length, the middle entry, affects geometry. The x of 6000 becomes 6000 m, 60 m,
    // 1828.8 m for feet and 152.4 m for inches; the force and temperature units have no effect on
    // it.
    const std::pair<const char*, double> units[] = {{"\"KN, m, C\"", 6000},
                                                    {"\"Kgf, cm, C\"", 60},
                                                    {"\"kip, ft, F\"", 6000 * 0.3048},
                                                    {"\"lb, in, F\"", 6000 * 0.0254}};
    for (const auto& [u, x] : units) {
        SCOPED_TRACE(u);
        const auto p = read_text_model(replaced(text, "\"N, mm, C\"", u));
        ASSERT_TRUE(p) << p.error();
        // The second frame runs from joint 2 to joint 3, so joint 3 at XorR 6000 is the last joint
        // made.
        EXPECT_NEAR(p->joints.back().pos.x, x, 1e-9);
    }
    // No unit, or a second one, is never assumed.
    const auto none = read_text_model(replaced(text, "CurrUnits=\"N, mm, C\"", ""));
    ASSERT_FALSE(none);
    EXPECT_EQ(none.error(), k_text_model_no_unit);
    // The second unit refuses the file because it differs from the first; the message names both
    // and their lines. A choice between them would scale the model by 1000.
    const auto two =
        read_text_model(replaced(text, "CurrUnits=\"N, mm, C\"", "CurrUnits=\"N, mm, C\"\n   CurrUnits=\"N, m, C\""));
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error(), "Baris 5: satuan panjang kedua \"m\", berbeda dari \"mm\" di baris 4; file tidak diimpor.");
    const auto furlong = read_text_model(replaced(text, "\"N, mm, C\"", "\"N, fur, C\""));
    ASSERT_FALSE(furlong);
    EXPECT_EQ(furlong.error(),
              "Baris 4: satuan panjang \"fur\" tidak didukung (m, cm, mm, ft, in); file tidak diimpor.");
    // Cylindrical values read as x, y and z would put the joint in a wrong place without any sign
    // of it, so one such joint refuses the file rather than being skipped.
    const auto cylinder = read_text_model(replaced(text, "Joint=3   CoordSys=GLOBAL   CoordType=Cartesian",
                                                   "Joint=3   CoordSys=GLOBAL   CoordType=Cylindrical"));
    ASSERT_FALSE(cylinder);
    EXPECT_EQ(cylinder.error(),
              "Joint 3: sistem koordinat Cylindrical tidak didukung (hanya Cartesian); file tidak diimpor.");
}

TEST(TextModelImport, EtabsStories) {
    // BASE at 0, STORY1 4 m above it, STORY2 3.5 m above that: 7.5 m.
    const std::string text = fixture("two_storey.e2k");
    ASSERT_FALSE(text.empty());
    // One entry per assignment row, in the order of the rows. A column assigned to a story runs
    // from the story below up to it, so STORY2 gives 4 to 7.5 and STORY1 gives 0 to 4; a beam lies
    // at its story's own level.
    const std::vector<std::string> expected{"(0,0,4)-(0,0,7.5)", "(0,0,0)-(0,0,4)",     "(6,0,4)-(6,0,7.5)",
                                            "(6,0,0)-(6,0,4)",   "(0,0,7.5)-(6,0,7.5)", "(0,0,4)-(6,0,4)"};
    for (const std::string& t : {text, with_crlf(text)}) {
        const auto p = read_text_model(t);
        ASSERT_TRUE(p) << p.error();
        EXPECT_EQ(frame_ends(*p), expected);
        // Two plan points on three levels. Columns above each other and the beams between them
        // meet in these six joints.
        EXPECT_EQ(p->joints.size(), 6u);
    }
    // Stories that cannot be resolved refuse the file rather than import it flat, naming the line.
    const std::tuple<const char*, const char*, const char*> unresolved[] = {
        {"STORY \"BASE\"  ELEV 0", "STORY \"BASE\"",
         "Baris 12: lantai \"BASE\" terbawah tanpa ELEV; elevasinya tidak dapat ditentukan, file tidak diimpor."},
        {"LINEASSIGN  \"B1\"  \"STORY1\"", "LINEASSIGN  \"B1\"  \"STORY9\"",
         "Baris 29: lantai \"STORY9\" tidak ada; file tidak diimpor."}};
    for (const auto& [from, to, why] : unresolved) {
        SCOPED_TRACE(to);
        const auto p = read_text_model(replaced(text, from, to));
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), why);
    }
    // Millimetres by the UNITS row.
    const auto mm =
        read_text_model(replaced(replaced(text, "\"M\"", "\"MM\""), "POINT \"2\"  6 0", "POINT \"2\"  6000 0"));
    ASSERT_TRUE(mm) << mm.error();
    // Joint 3 is the foot of the upper column at point 2: the two rows for the first column make
    // joints 0 to 2. Its x was rewritten as 6000 and stays 6 m, while the untouched height of 4 is
    // now 4 mm.
    EXPECT_NEAR(mm->joints[3].pos.x, 6.0, 1e-12);
    EXPECT_NEAR(mm->joints[3].pos.z, 0.004, 1e-12);  // the story heights are millimetres too
}

TEST(TextModelImport, EtabsPlanLines) {
    // Without stories the lines lie in the plan at z 0; a row of four tokens names no second end.
    // A line of another type (a slab edge, a cable) is left out and counted.
    const auto p = import_text_model(
        "UNITS \"KN\" \"M\" \"C\"\nPOINT \"1\" 0 0\nPOINT \"2\" 6 0\nPOINT 3 1\nLINE \"B1\" BEAM \"1\" \"2\" 0\n"
        "LINE \"B2\" beam \"2\"\nLINE \"B3\" SLAB \"1\" \"2\"\n");
    ASSERT_TRUE(p) << p.error();
    EXPECT_EQ(frame_ends(p->project), (std::vector<std::string>{"(0,0,0)-(6,0,0)"}));
    EXPECT_EQ(model_import_summary(*p),
              "1 batang diimpor, 2 dilewati:\nBaris 6: garis \"B2\" tanpa kedua titik ujungnya\nBaris 7: garis \"B3\" "
              "berjenis SLAB, bukan balok, kolom atau bresing: tidak diimpor");
    const auto four =
        read_text_model("UNITS \"KN\" \"M\" \"C\"\nPOINT \"1\" 0 0\nPOINT \"2\" 6 0\nLINE \"1\" BEAM \"2\"\n");
    // The one text after BEAM is read as the first end. The line's own label "1" is not taken for
    // a point, even though a point of that name exists.
    ASSERT_FALSE(four);
    EXPECT_EQ(four.error(),
              "Tidak ada batang yang dapat diimpor; 1 dilewati:\nBaris 4: garis \"1\" tanpa kedua titik ujungnya");
}

// What the text reader cannot place: a file it cannot read right is refused with the line; a
// member it cannot build is left out, counted and named with its line and reason.
TEST(TextModelImport, RefusesOrCountsWhatItCannotPlace) {
    const std::string text = fixture("two_storey.e2k");
    ASSERT_FALSE(text.empty());
    const std::string c1 = "4 batang diimpor, 2 dilewati:\nBaris 24: garis \"C1\" melintasi ";
    // Trouble with stories, labels, quotes or units refuses the file, because it could misplace
    // members that look correct; trouble with one line or point only skips what uses it. The
    // coordinate 1e400 reads as infinity and takes out the four members at point 2, both storeys
    // of its column and both beams. The missing point "9" concerns the beams alone. A repeated
    // unit row is accepted when it names the same length, here "M" and "m".
    const ImportCase cases[] = {
        {"a negative story height", "HEIGHT 4", "HEIGHT -4",
         "Baris 11: tinggi lantai \"STORY1\" = -4, harus lebih dari 0; file tidak diimpor."},
        {"a zero story height", "HEIGHT 4", "HEIGHT 0",
         "Baris 11: tinggi lantai \"STORY1\" = 0, harus lebih dari 0; file tidak diimpor."},
        {"a point label given twice", "POINT \"2\"  6 0", "POINT \"2\"  6 0\n  POINT \"2\"  7 0",
         "Baris 17: titik \"2\" sudah didefinisikan di baris 16 dengan koordinat lain; file tidak diimpor."},
        {"an unclosed quote", "LINEASSIGN  \"B1\"  \"STORY1\"", "LINEASSIGN  \"B1  \"STORY1\"",
         "Baris 29: tanda kutip tidak tertutup; file tidak diimpor."},
        {"a line count of -1", "\"1\"  \"1\"  1", "\"1\"  \"1\"  -1",
         c1 + "-1 lantai di bawah \"STORY2\", di luar daftar lantai\nBaris 25: garis \"C1\" melintasi -1 lantai di "
              "bawah "
              "\"STORY1\", di luar daftar lantai",
         true},
        {"a line count of 1e18", "\"1\"  \"1\"  1", "\"1\"  \"1\"  1e18",
         c1 + "1e+18 lantai di bawah \"STORY2\", di luar daftar lantai\nBaris 25: garis \"C1\" melintasi 1e+18 lantai "
              "di "
              "bawah \"STORY1\", di luar daftar lantai",
         true},
        {"a coordinate of 1e400", "POINT \"2\"  6 0", "POINT \"2\"  1e400 0",
         "2 batang diimpor, 4 dilewati:\nBaris 26: ujung tidak berhingga (NaN atau ∞)\nBaris 27: ujung tidak berhingga "
         "(NaN "
         "atau ∞)\nBaris 28: ujung tidak berhingga (NaN atau ∞)\nBaris 29: ujung tidak berhingga (NaN atau ∞)",
         true},
        {"a missing point", "BEAM  \"1\"  \"2\"", "BEAM  \"1\"  \"9\"",
         "4 batang diimpor, 2 dilewati:\nBaris 28: titik \"9\" tidak ada\nBaris 29: titik \"9\" tidak ada", true},
        // a story named twice would lift everything on the first of them
        {"a story named twice", "STORY \"STORY1\"  HEIGHT 4 SIMILARTO \"STORY2\"",
         "STORY \"STORY1\"  HEIGHT 4 SIMILARTO \"STORY2\"\n  STORY \"STORY1\"  HEIGHT 2",
         "Baris 12: lantai \"STORY1\" sudah didefinisikan di baris 11; file tidak diimpor."},
        {"no UNITS row", "UNITS  \"KN\"  \"M\"  \"C\"", "TITLE1  \"tanpa satuan\"", k_text_model_no_unit},
        {"a second, other UNITS row", "UNITS  \"KN\"  \"M\"  \"C\"",
         "UNITS  \"KN\"  \"M\"  \"C\"\n  UNITS  \"KN\"  \"MM\"  \"C\"",
         "Baris 7: satuan panjang kedua \"MM\", berbeda dari \"M\" di baris 6; file tidak diimpor."},
        {"the same UNITS row twice", "UNITS  \"KN\"  \"M\"  \"C\"",
         "UNITS  \"KN\"  \"M\"  \"C\"\n  UNITS  \"kN\"  \"m\"  \"C\"", "6 batang diimpor", true},
        {"a UNITS row without its length", "UNITS  \"KN\"  \"M\"  \"C\"", "UNITS  \"KN\"",
         "Baris 6: baris UNITS tanpa satuan panjang; file tidak diimpor."},
        // its assignments are left out for its type, not as lines that are not there
        {"a cable", "LINE  \"B1\"  BEAM", "LINE  \"B1\"  CABLE",
         "4 batang diimpor, 2 dilewati:\nBaris 28: garis \"B1\" berjenis CABLE, bukan balok, kolom atau bresing: "
         "tidak diimpor\nBaris 29: garis \"B1\" berjenis CABLE, bukan balok, kolom atau bresing: tidak diimpor",
         true},
        {"the test file", "", "", "6 batang diimpor", true},
    };
    for (const ImportCase& c : cases) expect_import(import_text_model, text, c);
}

// ---------------------------------------------------------------- steel library

TEST(SteelLibraryImport, RecordsToGeneralRows) {
    // A 1000 mm² = 10 cm²; Ix 2e6 mm⁴ = 200 cm⁴; Iy 5e5 mm⁴ = 50 cm⁴; J missing or 0: 0.001 mm⁴ = 1e-7 cm⁴,
    // J 20000 mm⁴ = 2 cm⁴.
    const auto read = import_steel_library(R"({"profil": [
        {"nama": "P1", "kode": "WF", "dim": {"d": 300}, "A": 1000, "Ix": 2000000, "Iy": 500000},
        {"name": "P2", "A": 1.0e3, "Ix": 2.0e6, "Iy": 5.0e5, "J": 0},
        {"nama": 5, "name": "teks", "keluarga": "H", "dim": {"h": "x", "D": 250, "b": "y", "bf": 125}, "A": 1000, "Ix": 2000000, "Iy": 500000, "J": 20000},
        {"nama": "negatif J", "A": 1000, "Ix": 2000000, "Iy": 500000, "J": -4},
        {"nama": "P1", "A": 1000, "Ix": 2000000, "Iy": 500000, "J": 20000},
        {"nama": "nol", "A": 0, "Ix": 2000000, "Iy": 500000},
        {"nama": "negatif", "A": 1000, "Ix": -1, "Iy": 500000},
        {"nama": "teks", "A": "1000", "Ix": 2000000, "Iy": 500000},
        {"nama": "tanpa Iy", "A": 1000, "Ix": 2000000},
        7
    ]})");
    ASSERT_TRUE(read) << read.error();
    const auto& rows = read->rows;
    // Ten records go in and the first three come out as rows; the other seven are refused below,
    // so 3 + 7 accounts for the whole list.
    ASSERT_EQ(rows.size(), 3u);
    struct Row {
        const char* name;
        const char* family;
        double h, b, j;
    };
    // P1 has a depth d but no width, so its width follows the depth: 300 × 300. P2 has neither and
    // is drawn as 100 × 100. The third has a number as its name and becomes "?"; its texts in h
    // and b are passed over in favour of D = 250 and bf = 125.
    const Row expected[] = {{"P1", "WF", 300, 300, 1e-7}, {"P2", "Impor", 100, 100, 1e-7}, {"?", "H", 250, 125, 2.0}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        const SteelProfile& r = rows[k];
        EXPECT_EQ(r.name, expected[k].name);
        EXPECT_EQ(r.family, expected[k].family);
        ASSERT_TRUE(std::holds_alternative<shape::General>(r.shape));
        // Rows are stored in centimetres while the file is in millimetres: areas are divided by
        // 100 and inertias by 10 000. Ix becomes i33 and Iy becomes i22.
        const auto& g = std::get<shape::General>(r.shape);
        EXPECT_DOUBLE_EQ(g.a_cm2, 10.0);
        EXPECT_DOUBLE_EQ(g.i33_cm4, 200.0);
        EXPECT_DOUBLE_EQ(g.i22_cm4, 50.0);
        EXPECT_DOUBLE_EQ(g.j_cm4, expected[k].j);
        EXPECT_EQ(g.h, expected[k].h);
        EXPECT_EQ(g.b, expected[k].b);
    }
    // Numbers count the records of the list from 1, refused ones included, so they can be found in
    // the file. A negative J is refused, whereas a J of 0 or none at all is replaced by 0.001 mm⁴
    // and noted.
    EXPECT_EQ(read->refused, (std::vector<std::string>{
                                 "profil nomor 4: J = -4 mm⁴ di luar rentang wajar",
                                 "profil nomor 5: nama \"P1\" sudah dipakai profil nomor 1 (huruf "
                                 "besar/kecil dan spasi di tepi tidak membedakan nama)",
                                 "profil nomor 6: A = 0 mm² di luar rentang wajar",
                                 "profil nomor 7: Ix = -1 mm⁴ di luar rentang wajar", "profil nomor 8: A bukan angka",
                                 "profil nomor 9: Iy tidak ada", "profil nomor 10: bukan objek profil"}));
    // Notes are for accepted records in which a value was filled in. The third has its own height
    // and J and gives none.
    EXPECT_EQ(read->notes, (std::vector<std::string>{"profil nomor 1: tanpa J: 0.001 mm⁴",
                                                     "profil nomor 2: tanpa tinggi h, d atau D: digambar 100 mm",
                                                     "profil nomor 2: J = 0: 0.001 mm⁴"}));
    // Refusals come first and notes after them, cut off at five lines. Seven refusals and three
    // notes make ten, so five are shown and "5 lainnya" stands for the rest.
    EXPECT_EQ(steel_library_summary(*read),
              "3 profil diimpor, 7 ditolak\nprofil nomor 4: J = -4 mm⁴ di luar rentang wajar\n"
              "profil nomor 5: nama \"P1\" sudah dipakai profil nomor 1 (huruf besar/kecil dan spasi di tepi tidak "
              "membedakan nama)\nprofil nomor 6: A = 0 mm² di luar rentang wajar\n"
              "profil nomor 7: Ix = -1 mm⁴ di luar rentang wajar\nprofil nomor 8: A bukan angka\n… dan 5 lainnya");
}

// Each record that cannot be a real profile is refused with its number and reason.
TEST(SteelLibraryImport, RefusesRecordsThatCannotBeReal) {
    const std::string k_same_name = " (huruf besar/kecil dan spasi di tepi tidak membedakan nama)";
    const std::string k_unit_hint = " (h, b, A dan I harus dalam mm, mm², mm⁴)";
    // Stands first in each list and is valid, so the import as a whole succeeds and the tested
    // record is number 2. Its name "WF 200" is also the one that the three repeated-name cases
    // collide with.
    const std::string good =
        R"({"nama": "WF 200", "dim": {"h": 200, "b": 100}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6})";
    // Values are checked against each other and not only one by one. A section cannot exceed the
    // rectangle around it: with 200 × 100 mm, A is at most 20000 mm², Ix at most 6.67e7 and Iy at
    // most 1.67e7 mm⁴. J may not exceed Ix + Iy = 1.84e7 + 1.34e6 = 1.974e7. Where plate
    // thicknesses are given, A must also roughly fit the plates: 2716 against 2612 passes, since
    // fillets add area, but 1000 does not.
    const std::pair<std::string, std::string> cases[] = {
        // the rolled WF 200·100·5.5·8 with its fillets: A = 2716 mm² against plates of 2612 mm²
        {R"({"nama": "WF 200·100", "dim": {"h": 200, "b": 100, "tw": 5.5, "tf": 8}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6})",
         ""},
        {R"({"nama": "A", "dim": {"h": 100}, "A": 1e308, "Ix": 2e6, "Iy": 5e5})",
         "A = 1e+308 mm² di luar rentang wajar"},
        {R"({"nama": "A", "dim": {"h": 100}, "A": 1e-300, "Ix": 2e6, "Iy": 5e5})",
         "A = 1e-300 mm² di luar rentang wajar"},
        {R"({"nama": "A", "dim": {"h": -100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "dimensi h = -100 mm di luar rentang wajar"},
        {R"({"nama": "A", "dim": {"h": 0}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "dimensi h = 0 mm di luar rentang wajar"},
        {R"({"nama": "A", "dim": {"h": 100, "b": 1e308}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "dimensi b = 1e+308 mm di luar rentang wajar"},
        {R"({"nama": "WF 200", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "nama \"WF 200\" sudah dipakai profil nomor 1" + k_same_name},
        {R"({"nama": "wf 200", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "nama \"wf 200\" sudah dipakai profil nomor 1" + k_same_name},
        {R"({"nama": "WF 200 ", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "nama \"WF 200 \" sudah dipakai profil nomor 1" + k_same_name},
        {R"({"nama": "", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})", "nama kosong"},
        {R"({"nama": "   ", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})", "nama kosong"},
        // The outline 200 × 100 mm: h·b = 20000 mm², b·h³/12 = 6.66667e7 mm⁴, h·b³/12 = 1.66667e7 mm⁴.
        {R"({"nama": "Ix 120 kali", "dim": {"h": 200, "b": 100}, "A": 2716, "Ix": 8e9, "Iy": 1.34e6})",
         "Ix = 8e+09 mm⁴ lebih besar dari b·h³/12 = 6.66667e+07 mm⁴ garis luarnya" + k_unit_hint},
        {R"({"nama": "Iy", "dim": {"h": 200, "b": 100}, "A": 2716, "Ix": 1.84e7, "Iy": 2e7})",
         "Iy = 2e+07 mm⁴ lebih besar dari h·b³/12 = 1.66667e+07 mm⁴ garis luarnya" + k_unit_hint},
        {R"({"nama": "J", "dim": {"h": 200, "b": 100}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6, "J": 2e7})",
         "J = 2e+07 mm⁴ lebih besar dari Ix + Iy = 1.974e+07 mm⁴"},
        // d and bf in metres beside A and I in mm: 0.2 × 0.1 = 0.02 "mm²"
        {R"({"nama": "meter", "dim": {"d": 0.2, "bf": 0.1}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6})",
         "A = 2716 mm² lebih besar dari luas garis luarnya h·b = 0.02 mm²" + k_unit_hint},
        // plates of WF 200·100·5.5·8: 2·100·8 + (200 − 16)·5.5 = 2612 mm²; 1000 mm² cannot be it
        {R"({"nama": "pelat", "dim": {"h": 200, "b": 100, "tw": 5.5, "tf": 8}, "A": 1000, "Ix": 1.84e7, "Iy": 1.34e6})",
         "A = 1000 mm² tidak cocok dengan pelatnya 2·b·tf + (h − 2·tf)·tw = 2612 mm²"},
        {R"({"nama": "tf", "dim": {"h": 200, "b": 100, "tw": 5.5, "tf": 120}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6})",
         "tf = 120 mm: sayap harus lebih tipis dari h/2"},
        {R"({"nama": "tw", "dim": {"h": 200, "b": 100, "tw": 5.5}, "A": 2716, "Ix": 1.84e7, "Iy": 1.34e6})",
         "tf tidak ada, padahal tw ada"},
        {R"({"nama": "A\u001b[2J", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5})",
         "nama memuat karakter kendali"},
        {"{\"nama\": \"" + std::string(1 << 20, 'N') +
             "\", \"dim\": {\"h\": 100}, \"A\": 1000, \"Ix\": 2e6, \"Iy\": 5e5}",
         "nama lebih dari 200 byte"},
        {R"([1000, 2e6, 5e5])", "bukan objek profil"},
        {R"({"nama": "A", "dim": {"h": 100}, "A": 1000, "Ix": 2e6, "Iy": 5e5, "J": "besar"})", "J bukan angka"},
    };
    for (const auto& [record, why] : cases) {
        SCOPED_TRACE(why);
        const auto read = import_steel_library("{\"profil\": [" + good + ", " + record + "]}");
        ASSERT_TRUE(read) << read.error();
        // An empty reason marks the one record that must be accepted beside the first.
        if (why.empty()) {  // a real profile
            EXPECT_EQ(read->rows.size(), 2u);
            EXPECT_TRUE(read->refused.empty());
            continue;
        }
        EXPECT_EQ(read->rows.size(), 1u);
        // One reason per record is reported, even where several checks could fail.
        EXPECT_EQ(read->refused, std::vector<std::string>{"profil nomor 2: " + why});
        // The first 27 bytes are the counts; the reason after them was compared just above.
        EXPECT_EQ(steel_library_summary(*read).substr(0, 27), "1 profil diimpor, 1 ditolak");
    }
}

TEST(SteelLibraryImport, Failures) {
    // A "profil" that is present but not a list is a format failure, even with a good "profiles"
    // beside it: the second key stands in only when the first is absent. An empty list is a
    // different failure from a list whose records were all refused, which reports the count and
    // the first reason.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", k_library_bad_format},
        {R"({})", k_library_bad_format},
        {R"({"profil": {"A": 1}, "profiles": [{"A": 1000, "Ix": 2000000, "Iy": 500000}]})", k_library_bad_format},
        {R"({"profiles": []})", k_library_no_profiles},
        {R"({"profil": [{"A": 1000, "Ix": 2000000}, {"A": 1, "Ix": 1}]})",
         "tidak ada profil yang valid (2 ditolak; profil nomor 1: Iy tidak ada)"},
    };
    for (const auto& [text, failure] : cases) {
        SCOPED_TRACE(text);
        const auto r = read_steel_library(text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), failure);
    }
    const auto broken = read_steel_library("{\n  \"profil\": [,]\n}");
    ASSERT_FALSE(broken);
    // Looks only for the position, since the rest of the text is the JSON parser's own wording.
    EXPECT_NE(broken.error().find("line 2 column"), std::string::npos) << broken.error();
    // "profiles" is read when "profil" is missing.
    EXPECT_TRUE(read_steel_library(R"({"profiles": [{"A": 1000, "Ix": 2000000, "Iy": 500000}]})"));
    // Both lists: "profil" is read and the records of the other are counted as not read.
    const auto both = import_steel_library(
        R"({"profil": [{"nama": "P1", "A": 1000, "Ix": 2000000, "Iy": 500000}],
            "profiles": [{"nama": "Q1", "A": 1000, "Ix": 2000000, "Iy": 500000}, {"nama": "Q2"}]})");
    ASSERT_TRUE(both) << both.error();
    EXPECT_EQ(both->rows.size(), 1u);
    // The records of the second list are counted without being checked: Q2 has no values at all
    // and still counts.
    EXPECT_EQ(both->n_second_list, 2u);
    // Compares the first 77 bytes, enough to show the counts and the name of the list that was
    // passed over.
    EXPECT_EQ(steel_library_summary(*both).substr(0, 77),
              "1 profil diimpor, 0 ditolak, 2 tidak dibaca (daftar kedua 'profiles': file me");
}
