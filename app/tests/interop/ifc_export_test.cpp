// The IFC4 export: GlobalIds, the fixed frame of the file, storeys and members, the string
// encoding, and the files read back by web-ifc and by the IFC import.
#include "interop/export.hpp"
#include "interop/import.hpp"

#include "interchange_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

using namespace tavik;
using namespace tavik::test;

namespace {

// Splits at line feeds and drops them. A closing line feed adds no empty last element, so the size
// is the number of lines; a carriage return would stay in its line.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The entity line "#n= …", or "" when there is none.
std::string entity(const std::string& ifc, std::uint64_t n) {
    // The leading line feed ties the match to the start of a line, so references to the same
    // number inside other entities are passed over.
    const std::string key = "\n#" + std::to_string(n) + "= ";
    const auto at = ifc.find(key);
    if (at == std::string::npos) return "";
    // Skips the line feed at `at` and stops before the next one: with `at` 10 and the next at 40,
    // the 29 characters from 11 on.
    return ifc.substr(at + 1, ifc.find('\n', at + 1) - at - 1);
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto k = text.find(what); k != std::string::npos; k = text.find(what, k + 1)) ++n;
    return n;
}

// Appends a 300 × 500 rectangle and returns its index, which is what PFrame.section takes. With
// Role::Auto the member's direction decides its IFC class.
std::size_t add_section(Project& p, const std::string& name, Role role = Role::Auto) {
    p.sections.push_back(FrameSection{.name = name, .shape = shape::Rect{300, 500}, .role = role});
    return p.sections.size() - 1;
}

}  // namespace

// Literal ids tie the numbering to fixed values. Expectations written with ifc_global_id(n) in the
// tests below would follow a changed scheme without failing; these would not.
TEST(IfcExport, GlobalIdsOfTheFixedIndices) {
    const std::pair<std::uint64_t, const char*> rows[] = {{0, "146_ofGLr0OXZtMuhxcYSr"},
                                                          {1, "01wN6sfp2D6pYeS5yLV$$I"},
                                                          {100, "19_VZ7baDgLoWfESmcgC66"},
                                                          {500, "15VNbESikMSnpXiDYeO4Pq"},
                                                          {10000, "1Go5gwiYO0FWcAOEl4xfiW"}};
    for (const auto& [k, id] : rows) EXPECT_EQ(ifc_global_id(k), id) << k;
}

TEST(IfcExport, StringsAreEscapedAndEncodedAsAscii) {
    const std::pair<const char*, const char*> rows[] = {
        {"O'Brien", "O''Brien"},
        {"A\\B", "A\\\\B"},
        {"WF 300×150", "WF 300\\X2\\00D7\\X0\\150"},
        {"é×", "\\X2\\00E900D7\\X0\\"},              // one run for neighbours
        {"a\U0001F600b", "a\\X4\\0001F600\\X0\\b"},  // beyond the basic plane
        {"x\ny\tz", "x y z"},                        // control characters as blanks
        {"\xff", "\\X2\\FFFD\\X0\\"},                // a bad byte as the replacement character
    };
    for (const auto& [in, out] : rows) EXPECT_EQ(ifc_escape(in), out) << in;
}

TEST(IfcExport, EmptyProjectIsTheFrameAndTheFixedEntities) {
    Project p;
    p.info.name = "O'Brien";
    const std::string ifc = export_ifc(p);
    const std::vector<std::string> l = lines_of(ifc);
    // Seven lines up to DATA;, eighteen entities and two closing lines. Entity #n therefore stands
    // at l[n + 6], such as #13 at l[19]; the assertion also guards the indexing that follows.
    ASSERT_EQ(l.size(), 7u + 18u + 2u);
    EXPECT_EQ(l[0], "ISO-10303-21;");
    EXPECT_EQ(l[3], "FILE_NAME('model.ifc','',('Tavik'),(''),'Tavik','Tavik','');");
    EXPECT_EQ(l[6], "DATA;");
    EXPECT_EQ(l[7], "#1= IFCPERSON($,'Tavik',$,$,$,$,$,$);");
    EXPECT_EQ(l[19], "#13= IFCPROJECT('146_ofGLr0OXZtMuhxcYSr',#5,'O''Brien',$,$,$,$,(#8),#12);");
    EXPECT_EQ(l[22], "#16= IFCBUILDING('" + ifc_global_id(2) + "',#5,'O''Brien',$,$,#14,$,$,.ELEMENT.,$,$,$);");
    EXPECT_EQ(l[24], "#18= IFCRELAGGREGATES('" + ifc_global_id(4) + "',#5,$,$,#15,(#16));");
    EXPECT_EQ(l[26], "END-ISO-10303-21;");
    EXPECT_EQ(ifc.back(), '\n');
    EXPECT_EQ(ifc.find('\r'), std::string::npos);
}

TEST(IfcExport, SingleBeamIsThirtyOneEntities) {
    const std::string ifc = export_ifc(single_beam());
    // The 18 fixed entities, four for the storey (#19 to #22), one aggregation (#23), seven for
    // the member (#24 to #30) and one containment (#31) make 31.
    EXPECT_EQ(count(ifc, "\n#"), 31u);
    EXPECT_EQ(entity(ifc, 19), "#19= IFCCARTESIANPOINT((0.000000,0.000000,0.000000));");
    EXPECT_EQ(entity(ifc, 22),
              "#22= IFCBUILDINGSTOREY('" + ifc_global_id(100) + "',#5,'Lantai Dasar',$,$,#21,$,$,.ELEMENT.,0.000000);");
    EXPECT_EQ(entity(ifc, 23), "#23= IFCRELAGGREGATES('" + ifc_global_id(5) + "',#5,$,$,#16,(#22));");
    EXPECT_EQ(entity(ifc, 25), "#25= IFCCARTESIANPOINT((6.000000,0.000000,0.000000));");
    // The element's name is "F", the frame's number from 1 and the section's name; the section's
    // name alone follows as the next text. Member ids count from index 10000.
    EXPECT_EQ(entity(ifc, 30), "#30= IFCBEAM('" + ifc_global_id(10000) +
                                   "',#5,'F1 WF 300\\X2\\00D7\\X0\\150\\X2\\00D7\\X0\\6.5\\X2\\00D7\\X0\\9',"
                                   "'WF 300\\X2\\00D7\\X0\\150\\X2\\00D7\\X0\\6.5\\X2\\00D7\\X0\\9',$,#29,#28,$,$);");
    EXPECT_EQ(entity(ifc, 31),
              "#31= IFCRELCONTAINEDINSPATIALSTRUCTURE('" + ifc_global_id(500) + "',#5,$,$,(#30),#22);");
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison; the
    // cast makes it count as 128 or more.
    for (const char c : ifc) EXPECT_TRUE(static_cast<unsigned char>(c) < 0x80) << "raw byte in the file";
}

TEST(IfcExport, StoreysMembersAndKindsOfTheEdgeCases) {
    Project p;
    p.info.name = "A\\B";
    const std::size_t wf = add_section(p, "WF 300");
    const std::size_t brace = add_section(p, "L 70", Role::Bracing);
    const std::size_t beam = add_section(p, "B 1", Role::Beam);
    // The joints j1 and j2 differ by 0.05 mm in height, which must not give a storey of its own,
    // yet both stay separate joints.
    const std::size_t j0 = add_joint(p, -2.5, 0, 0), j1 = add_joint(p, -2.5, 0, 3.00005), j2 = add_joint(p, 0, 0, 3.0);
    const std::size_t j3 = add_joint(p, 3, 0, 3.00005);
    p.frames = {PFrame{.i = j0, .j = j2, .section = wf},                  // sloped Auto member: Bracing
                PFrame{.i = j1, .j = j3, .section = wf},                  // beam between joints at 3.00005
                PFrame{.i = j0, .j = j1, .section = brace},               // vertical but Bracing
                PFrame{.i = j0, .j = j1, .section = beam},                // vertical but Beam
                PFrame{.i = j2, .j = j3, .section = wf, .truss = true}};  // horizontal truss: Bracing
    const std::string ifc = export_ifc(p);
    // two storeys, 0 and 3.0 (3.00005 lies less than 1e-4 above 3.0)
    EXPECT_EQ(count(ifc, "IFCBUILDINGSTOREY("), 2u);
    EXPECT_NE(entity(ifc, 22).find(",.ELEMENT.,0.000000)"), std::string::npos);
    EXPECT_NE(entity(ifc, 26).find("'Lantai 2',$,$,#25,$,$,.ELEMENT.,3.000000)"), std::string::npos);
    EXPECT_NE(entity(ifc, 13).find("'A\\\\B'"), std::string::npos);
    // members from #28 on, seven entities each, the element seventh
    const char* kinds[] = {"IFCMEMBER", "IFCBEAM", "IFCMEMBER", "IFCBEAM", "IFCMEMBER"};
    // Member f has its element at #(34 + 7f), so the second is #41 and the fifth #62. A find
    // result of 0 means that the line begins with the expected class, not merely that it contains
    // it.
    for (std::size_t f = 0; f < 5; ++f)
        EXPECT_EQ(
            entity(ifc, 28 + 7 * f + 6).find(std::string("#") + std::to_string(34 + 7 * f) + "= " + kinds[f] + "('"),
            0u)
            << f;
    EXPECT_NE(entity(ifc, 41).find(",#5,'F2 WF 300','WF 300',$,#40,#39,$,$)"), std::string::npos);
    EXPECT_EQ(entity(ifc, 28), "#28= IFCCARTESIANPOINT((-2.500000,0.000000,0.000000));");
    // storey 0 holds the members starting at 0; storey 1 the beam at 3.00005 and the truss
    EXPECT_EQ(entity(ifc, 63),
              "#63= IFCRELCONTAINEDINSPATIALSTRUCTURE('" + ifc_global_id(500) + "',#5,$,$,(#34,#48,#55),#22);");
    EXPECT_EQ(entity(ifc, 64),
              "#64= IFCRELCONTAINEDINSPATIALSTRUCTURE('" + ifc_global_id(501) + "',#5,$,$,(#41,#62),#26);");
}

TEST(IfcExport, ThreeStoreyBuildingAndTheSampleReadByWebIfc) {
    TAVIK_NEED_WEB_IFC();
    Scratch s;
    const Project p = three_storey_building();
    // The 36 joints are 9 on each of 4 levels. The 27 columns and 48 beams below are 75 members:
    // 18 fixed entities + 4 × 4 for storeys + 1 aggregation + 75 × 7 + 4 containments = 564. The
    // lower three storeys hold 9 columns and 12 beams each, the top one 12 beams.
    EXPECT_EQ(p.joints.size(), 36u);
    const std::string building = web_ifc_read(s, export_ifc(p));
    ASSERT_FALSE(building.empty());
    for (const char* part :
         {"\"schema\":\"IFC4\"", "\"entities\":564", "\"IFCCOLUMN\":27", "\"IFCBEAM\":48", "\"IFCBUILDINGSTOREY\":4",
          "\"unresolved\":[]", "\"repeated\":[]", "\"contained\":[21,21,21,12]"})
        EXPECT_NE(building.find(part), std::string::npos) << part << " in " << building.substr(0, 400);
    const std::string sample = web_ifc_read(s, export_ifc(sample_building()));
    ASSERT_FALSE(sample.empty());
    for (const char* part : {"\"entities\":975", "\"unresolved\":[]", "\"repeated\":[]"})
        EXPECT_NE(sample.find(part), std::string::npos) << part << " in " << sample.substr(0, 400);
}

// 450 distinct levels: the storeys' own indices would meet the containments' from 400 on.
TEST(IfcExport, ManyStoreysKeepEveryGlobalIdDistinct) {
    Project p;
    const std::size_t sec = add_section(p, "K");
    // Stacked columns of 0.5 m have their ends at 0 to 225 m, 451 levels in all. Storey ids start
    // at index 100 and containment ids at 500, so plain counting would collide at the storey with
    // index 400.
    for (int k = 0; k < 450; ++k) {
        const std::size_t a = add_joint(p, 0, 0, 0.5 * k), b = add_joint(p, 0, 0, 0.5 * k + 0.5);
        p.frames.push_back(PFrame{.i = a, .j = b, .section = sec});
    }
    const std::string ifc = export_ifc(p);
    std::map<std::string, int> ids;
    // Collects the ids by form: 22 characters after an opening parenthesis and quote, closed by a
    // quote at k + 24. Candidates with a comma or parenthesis are other arguments and are dropped.
    for (std::size_t k = ifc.find("('"); k != std::string::npos; k = ifc.find("('", k + 1)) {
        const std::string id = ifc.substr(k + 2, 22);
        if (ifc.substr(k + 24, 1) == "'" && id.find_first_of(",()") == std::string::npos) ++ids[id];
    }
    // Six fixed ids (indices 0 to 5), 451 storeys, 450 containments and 450 members. The top level
    // has no containment because no column starts there.
    EXPECT_GE(ids.size(), 6u + 451u + 450u + 450u);
    for (const auto& [id, n] : ids) EXPECT_EQ(n, 1) << id;
    if (have_web_ifc()) {
        Scratch s;
        const std::string read = web_ifc_read(s, ifc);
        EXPECT_NE(read.find("\"repeated\":[]"), std::string::npos) << read.substr(0, 300);
        EXPECT_NE(read.find("\"unresolved\":[]"), std::string::npos);
    }
}

TEST(IfcExport, ImportedAgainEveryFrameKeepsItsEndsAndName) {
    Project p = three_storey_building();
    // names that need every encoding: an apostrophe, a backslash, U+00D7 and a character beyond the plane
    p.sections[p.frames[0].section].name = "K 600×600 O'Brien\\1 \U0001F600";
    // The importer takes members by instance number and the export numbers them in frame order, so
    // frame f can be compared with frame f.
    const auto back = read_ifc_model(export_ifc(p));
    ASSERT_TRUE(back.ok()) << back.error();
    ASSERT_EQ(back->frames.size(), p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) {
        const PFrame& a = p.frames[f];
        const PFrame& b = back->frames[f];
        for (const auto& [u, v] : {std::pair{a.i, b.i}, std::pair{a.j, b.j}}) {
            const Vec3 &x = p.joints[u].pos, &y = back->joints[v].pos;
            // Coordinates are written with six decimals, so rounding may move an end by at most
            // half of the last one, 5e-7 m.
            EXPECT_NEAR(x.x, y.x, 5e-7);
            EXPECT_NEAR(x.y, y.y, 5e-7);
            EXPECT_NEAR(x.z, y.z, 5e-7);
        }
        // The importer names the section after the element, so the export's "F1 " prefix comes
        // back with it; the rest shows that escaping and decoding undo each other.
        EXPECT_EQ(back->sections[b.section].name, "F" + std::to_string(f + 1) + " " + p.sections[a.section].name);
    }
}
