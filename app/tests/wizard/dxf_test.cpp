#include "wizard/dxf.hpp"
#include "wizard/wizard.hpp"

#include "fixtures/wizard_fixture.hpp"

#include "analysis/build.hpp"
#include "project/edits.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include <sys/wait.h>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace tavik;
using K = StructureKind;

std::string segments_text(const std::vector<DxfSegment>& s) {
    std::ostringstream o;
    for (const auto& g : s)
        o << "(" << g.a.x << " " << g.a.y << " " << g.a.z << ")-(" << g.b.x << " " << g.b.y << " " << g.b.z << ") ";
    return o.str();
}

// ---------------------------------------------------------------- the reader by hand

TEST(WizardDxf, PairsEntitiesAndNumbers) {
    struct Case {
        const char* name;
        std::string text;
        const char* segments;  // as segments_text writes them
    };
    const std::string face = "0\n3DFACE\n10\n0\n20\n0\n30\n1\n11\n1\n21\n0\n31\n1\n12\n1\n22\n1\n32\n1\n";
    const Case cases[] = {
        {"last pair without line feed", "0\nLINE\n10\n1\n11\n2", "(1 0 0)-(2 0 0) "},
        {"odd last line dropped", "0\nLINE\n11\n2\n21\n3\n31", "(0 0 0)-(2 3 0) "},
        {"CR LF", "0\r\nLINE\r\n11\r\n2\r\n21\r\n3\r\n", "(0 0 0)-(2 3 0) "},
        {"indented codes, blanks and a no-break space",
         "  0\nLINE\n 11\n2.5 \n\t21\n\xc2\xa0"
         "4\n",
         "(0 0 0)-(2.5 4 0) "},
        {"signed codes and numbers", "0\nLINE\n+11\n+2\n21\n-1e1\n", "(0 0 0)-(2 -10 0) "},
        {"unreadable code and value", "0\nLINE\n1x\n5\n11\nabc\n21\n1\n+\n7\n", "(0 0 0)-(0 1 0) "},
        // the fourth corner repeats the third: three edges
        {"3DFACE of three corners", face + "13\n1\n23\n1\n33\n1\n", "(0 0 1)-(1 0 1) (1 0 1)-(1 1 1) (1 1 1)-(0 0 1) "},
        // no fourth corner: it stands at the origin
        {"3DFACE without its fourth corner", face, "(0 0 1)-(1 0 1) (1 0 1)-(1 1 1) (1 1 1)-(0 0 0) (0 0 0)-(0 0 1) "},
        {"3DFACE with its third corner at the origin", "0\n3DFACE\n10\n1\n21\n1\n",
         "(1 0 0)-(0 1 0) (0 1 0)-(0 0 0) (0 0 0)-(1 0 0) "},
        {"closed POLYLINE of three",
         "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n0\nVERTEX\n10\n1\n0\nVERTEX\n20\n1\n0\nSEQEND\n",
         "(0 0 0)-(1 0 0) (1 0 0)-(0 1 0) (0 1 0)-(0 0 0) "},
        {"closed POLYLINE of two", "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n0\nVERTEX\n10\n1\n0\nSEQEND\n",
         "(0 0 0)-(1 0 0) "},
        {"open POLYLINE, flags read last",
         "0\nPOLYLINE\n70\n1\n70\nx\n0\nVERTEX\n0\nVERTEX\n10\n1\n0\nVERTEX\n20\n1\n0\nSEQEND\n",
         "(0 0 0)-(1 0 0) (1 0 0)-(0 1 0) "},
        {"VERTEX outside a POLYLINE", "0\nVERTEX\n10\n1\n0\nVERTEX\n10\n2\n0\nSEQEND\n", ""},
        {"POLYLINE cut by another",
         "0\nPOLYLINE\n0\nVERTEX\n10\n5\n0\nVERTEX\n10\n6\n0\nPOLYLINE\n0\nVERTEX\n0\nVERTEX\n10\n1\n0\nSEQEND\n",
         "(0 0 0)-(1 0 0) "},
        {"LWPOLYLINE elevation first", "0\nLWPOLYLINE\n38\n3.0\n10\n0\n20\n0\n10\n2\n20\n0\n10\n2\n20\n1\n70\n1\n",
         "(0 0 3)-(2 0 3) (2 0 3)-(2 1 3) (2 1 3)-(0 0 3) "},
        {"LWPOLYLINE elevation between", "0\nLWPOLYLINE\n10\n0\n20\n0\n38\n3.0\n10\n2\n20\n0\n", "(0 0 0)-(2 0 3) "},
        {"names in lower case or with a suffix", "0\nline\n11\n1\n0\nLINEX\n11\n1\n0\nLINE \n11\n1\n",
         "(0 0 0)-(1 0 0) "},
        {"non-finite ends",
         "0\nLINE\n11\ninf\n0\nLINE\n11\n-Infinity\n0\nLINE\n11\nnan\n0\nLINE\n11\n1e400\n0\nLINE\n11\n1\n",
         "(0 0 0)-(1 0 0) "},
        {"no length", "0\nLINE\n10\n1\n11\n1.0000000001\n", ""},
        // beyond the range of a double: too large is infinite, too small is 0
        {"out of range", "0\nLINE\n11\n-0.01e402\n0\nLINE\n11\n1\n21\n1e-400\n31\n0.000e999\n", "(0 0 0)-(1 0 0) "},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segments_text(read_dxf_segments(c.text)), c.segments);
    }
}

TEST(WizardDxf, MeshesFromTheirFacesAndNets) {
    // a polyface of two triangles over four vertices: face records (VERTEX at the origin) are no
    // vertices; the edge after a negative index is hidden
    const std::string pface =
        "0\nPOLYLINE\n70\n64\n71\n4\n72\n2\n"
        "0\nVERTEX\n70\n192\n10\n5\n20\n5\n0\nVERTEX\n70\n192\n10\n6\n20\n5\n"
        "0\nVERTEX\n70\n192\n10\n6\n20\n6\n0\nVERTEX\n70\n192\n10\n5\n20\n6\n"
        "0\nVERTEX\n70\n128\n71\n1\n72\n2\n73\n-3\n0\nVERTEX\n70\n128\n71\n3\n72\n4\n73\n-1\n"
        "0\nVERTEX\n70\n128\n71\n1\n72\n9\n73\n9\n0\nSEQEND\n";
    EXPECT_EQ(segments_text(read_dxf_segments(pface)),
              "(5 5 0)-(6 5 0) (6 5 0)-(6 6 0) (6 6 0)-(5 6 0) (5 6 0)-(5 5 0) ");  // index 9 is no vertex
    // a 2 × 3 polygon mesh, closed in M: rows along N, then the columns and their closing edges
    // (M = 2 has none)
    const std::string mesh =
        "0\nPOLYLINE\n70\n17\n71\n2\n72\n3\n"
        "0\nVERTEX\n70\n64\n0\nVERTEX\n70\n64\n10\n1\n0\nVERTEX\n70\n64\n10\n2\n"
        "0\nVERTEX\n70\n64\n20\n1\n0\nVERTEX\n70\n64\n10\n1\n20\n1\n0\nVERTEX\n70\n64\n10\n2\n20\n1\n0\nSEQEND\n";
    EXPECT_EQ(segments_text(read_dxf_segments(mesh)),
              "(0 0 0)-(1 0 0) (0 0 0)-(0 1 0) (1 0 0)-(2 0 0) (1 0 0)-(1 1 0) (2 0 0)-(2 1 0) "
              "(0 1 0)-(1 1 0) (1 1 0)-(2 1 0) ");
}

TEST(WizardDxf, BlocksLandWhereTheyAreInserted) {
    // a block of one unit line up from its base (1, 0, 0), inserted at (10, 0, 0) as it is and at
    // (0, 5, 0) twice as large and turned by 90°
    const std::string text =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPOST\n10\n1\n20\n0\n30\n0\n"
        "0\nLINE\n10\n1\n20\n0\n30\n0\n11\n2\n21\n0\n31\n1\n0\nENDBLK\n"
        "0\nENDSEC\n"
        "0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nPOST\n10\n10\n20\n0\n30\n0\n"
        "0\nLINE\n10\n0\n11\n-1\n"
        "0\nINSERT\n2\nPOST\n10\n0\n20\n5\n30\n0\n41\n2\n42\n2\n43\n2\n50\n90\n0\nINSERT\n2\nNONE\n0\nENDSEC\n0\nEOF\n";
    const auto s = read_dxf_segments(text);
    ASSERT_EQ(s.size(), 3u) << segments_text(s);
    auto near = [](const Vec3& v, double x, double y, double z) {
        return std::abs(v.x - x) < 1e-12 && std::abs(v.y - y) < 1e-12 && std::abs(v.z - z) < 1e-12;
    };
    EXPECT_TRUE(near(s[0].a, 10, 0, 0) && near(s[0].b, 11, 0, 1)) << segments_text(s);
    EXPECT_TRUE(near(s[1].a, 0, 0, 0) && near(s[1].b, -1, 0, 0));
    // (1, 0, 1) from the base is (2, 0, 2) scaled, then (0, 2, 2) turned, at (0, 5, 0)
    EXPECT_TRUE(near(s[2].a, 0, 5, 0) && near(s[2].b, 0, 7, 2)) << segments_text(s);

    // a block that inserts itself ends, its line placed where the nesting stops
    const auto loop = read_dxf_segments(
        "0\nBLOCK\n2\nLOOP\n0\nINSERT\n2\nLOOP\n0\nLINE\n11\n1\n0\nENDBLK\n"
        "0\nINSERT\n2\nLOOP\n10\n3\n");
    ASSERT_FALSE(loop.empty());
    EXPECT_LT(loop.size(), 100u);
    EXPECT_EQ(segments_text({loop.front()}), "(3 0 0)-(4 0 0) ");
    // three inserts of itself a level (as a fuzzed file had it) would place 3^16 lines: the
    // placing stops at its bound
    const auto fan = read_dxf(
        "0\nBLOCK\n2\nB\n0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n"
        "0\nLINE\n11\n1\n0\nENDBLK\n0\nINSERT\n2\nB\n");
    EXPECT_GT(fan.segments.size(), 1000u);
    EXPECT_LE(fan.segments.size(), 250'000u);
    EXPECT_TRUE(fan.blocks_cut);  // the summary names the cut
    EXPECT_FALSE(read_dxf("0\nBLOCK\n2\nLOOP\n0\nINSERT\n2\nLOOP\n0\nLINE\n11\n1\n0\nENDBLK\n"
                          "0\nINSERT\n2\nLOOP\n10\n3\n")
                     .blocks_cut);
}

// ---------------------------------------------------------------- the DXF kind

fea::Result<std::string> generate(const std::string& text, double scale, Project& p) {
    WizardParams w = wizard_defaults_of(K::DxfImport);
    w.dxf_text = text;
    w.dxf_scale = scale;
    return generate_from_wizard(K::DxfImport, w, p);
}

// The bound counts the inserts placed with their segments: the summary says how many segments
// the blocks placed (here every segment read) and that the other inserts were not placed.
TEST(WizardDxf, TheBlockCutNoteSaysWhatWasPlaced) {
    const std::string fan =
        "0\nBLOCK\n2\nB\n0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n0\nINSERT\n2\nB\n"
        "0\nLINE\n11\n1\n0\nENDBLK\n0\nINSERT\n2\nB\n";
    const DxfReading reading = read_dxf(fan);
    ASSERT_TRUE(reading.blocks_cut);
    EXPECT_EQ(reading.block_segments, reading.segments.size());
    EXPECT_LT(reading.block_segments, 250'000u);  // the inserts took their share of the bound
    Project p = new_project();
    const auto r = generate(fan, 1.0, p);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_GT(reading.n_too_deep, 0u);  // the fan's inserts below the sixteenth level
    EXPECT_EQ(*r, "2 joint, 1 elemen diimpor; blok dipotong: " + std::to_string(reading.block_segments) +
                      " segmen dari blok ditempatkan, sisipan selebihnya tidak ditempatkan (batas 250000 sisipan "
                      "dan segmen blok); " +
                      std::to_string(reading.n_too_deep) +
                      " sisipan blok tidak ditempatkan (bersarang lebih dari 16 tingkat), yang pertama di baris 6");
}

TEST(WizardDxf, MembersJointsAndSupports) {
    // a portal drawn in millimetres: two columns and a beam, the beam drawn twice (once reversed),
    // its ends 0.05 mm off the column tops; a loose line at the base level
    const std::string text =
        "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n3000\n"
        "0\nLINE\n10\n6000\n20\n0\n30\n0\n11\n6000\n21\n0\n31\n3000\n"
        "0\nLINE\n10\n0.05\n20\n0\n30\n3000\n11\n6000\n21\n0.05\n31\n3000\n"
        "0\nLINE\n10\n6000\n20\n0\n30\n3000\n11\n0\n21\n0\n31\n3000\n"
        "0\nLINE\n10\n0\n20\n9000\n30\n0\n11\n1000\n21\n9000\n31\n0\n";
    Project p = new_project();
    const auto r = generate(text, 0.001, p);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, "6 joint, 4 elemen diimpor");
    ASSERT_EQ(p.joints.size(), 6u);
    EXPECT_DOUBLE_EQ(p.joints[1].pos.z, 3.0);
    EXPECT_DOUBLE_EQ(p.joints[2].pos.x, 6.0);
    const std::array<bool, 6> pinned{true, true, true, false, false, false}, free{};
    for (std::size_t j = 0; j < p.joints.size(); ++j)  // joints 0, 2, 4 and 5 at z = 0
        EXPECT_EQ(p.joints[j].restraint, p.joints[j].pos.z < 1e-9 ? pinned : free) << j;
    for (const auto& f : p.frames) EXPECT_EQ(p.sections[f.section].name, "Pipe 114.3\u00d76");

    // in metres the 0.05 drawing units are beyond the 1e-4 m tolerance: the beam gets its own ends
    Project q = new_project();
    ASSERT_TRUE(generate(text, 1.0, q).ok());
    EXPECT_EQ(q.joints.size(), 8u);
    EXPECT_EQ(q.frames.size(), 5u);
}

TEST(WizardDxf, NoGeometryIsRefusedAndLeavesTheProject) {
    Project p = new_project();
    joint_at_or_add(p, 1, 2, 3);
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n", ""},
        {"0\nCIRCLE\n40\n1\n", ""},
        {"0\nLINE\n11\n1e-10\n", "; 1 segmen dilewati (panjang nol), yang pertama di baris 2"},
        {"0\nCIRCLE\n40\n1\n0\nLINE\n11\nnan\n",
         "; 1 segmen dilewati (koordinat tidak berhingga: NaN atau ∞), yang pertama di baris 6"},
    };
    for (const auto& [text, left_out] : cases) {
        SCOPED_TRACE(text);
        const auto r = generate(text, 1.0, p);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error(), "Tidak ada LINE/POLYLINE/3DFACE di file DXF" + left_out);
        EXPECT_EQ(p.joints.size(), 1u);
    }
}

// A block inserting itself a thousand times a level reaches the bound by the inserts it looks at:
// the reading stops, and with nothing placed the refusal says that blocks were cut.
TEST(WizardDxf, SelfInsertingBlocksAreCutAndSaidSo) {
    std::string block = "0\nBLOCK\n2\nB\n";
    for (int k = 0; k < 1000; ++k) block += "0\nINSERT\n2\nB\n";
    block += "0\nENDBLK\n0\nINSERT\n2\nB\n";
    const DxfReading r = read_dxf(block);
    EXPECT_TRUE(r.blocks_cut);
    EXPECT_TRUE(r.segments.empty());
    Project p = new_project();
    const auto none = generate(block, 1.0, p);
    ASSERT_FALSE(none.ok());
    const std::string deep =
        std::to_string(r.n_too_deep) +
        " sisipan blok tidak ditempatkan (bersarang lebih dari 16 tingkat), yang pertama di baris 6";
    EXPECT_EQ(none.error(), std::string(k_dxf_blocks_cut_empty).substr(0, std::strlen(k_dxf_blocks_cut_empty) - 1) +
                                "; " + deep + ".");
    // a line beside them is placed, and the summary names the cut
    const auto some = generate(block + "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n3\n", 1.0, p);
    ASSERT_TRUE(some.ok()) << some.error();
    EXPECT_EQ(*some,
              "2 joint, 1 elemen diimpor; blok dipotong: 0 segmen dari blok ditempatkan, sisipan selebihnya "
              "tidak ditempatkan (batas 250000 sisipan dan segmen blok); " +
                  deep);
}

// Every segment or insert the reader leaves out is counted by its reason in the summary.
TEST(WizardDxf, WhatIsLeftOutIsCountedByReason) {
    // a 3DFACE with one corner at infinity: its two edges there are left out, the other two placed
    const std::string face =
        "0\n3DFACE\n10\n0\n20\n0\n30\n0\n11\n1e999\n21\n0\n31\n0\n12\n1\n22\n1\n32\n0\n13\n0\n23\n1\n33\n0\n";
    // a chain of 18 blocks, each inserting the next and holding one line: the seventeenth and
    // eighteenth lie deeper than 16 inserts, so one insert is not placed
    std::string chain;
    for (int k = 0; k < 18; ++k) {
        chain += "0\nBLOCK\n2\nB" + std::to_string(k) + "\n0\nLINE\n10\n" + std::to_string(k) + "\n20\n5\n30\n0\n11\n" +
                 std::to_string(k) + "\n21\n6\n31\n0\n";
        if (k < 17) chain += "0\nINSERT\n2\nB" + std::to_string(k + 1) + "\n";
        chain += "0\nENDBLK\n";
    }
    chain += "0\nINSERT\n2\nB0\n";
    struct Case {
        const char* name;
        std::string text;
        const char* summary;
    };
    const Case cases[] = {
        {"a face with a corner at infinity", face,
         "3 joint, 2 elemen diimpor; 2 segmen dilewati (koordinat tidak berhingga: NaN atau ∞), yang pertama di "
         "baris 2"},
        // 24 lines a block: B15's insert of B16 on line 24 · 15 + 20
        {"blocks nested past the limit", chain,
         "32 joint, 16 elemen diimpor; 1 sisipan blok tidak ditempatkan (bersarang lebih dari 16 tingkat), yang "
         "pertama di baris 380"},
        {"a line whose ends meet within the tolerance",
         face + "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0.00001\n21\n0\n31\n0\n",
         "3 joint, 2 elemen diimpor; 2 segmen dilewati (koordinat tidak berhingga: NaN atau ∞), yang pertama di "
         "baris 2; 1 segmen dilewati (kedua ujung berimpit dalam 0,1 mm), yang pertama di baris 28"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = new_project();
        const auto r = generate(c.text, 1.0, p);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(*r, c.summary);
    }
}

// Lines beyond the plausible coordinates (1e7 m) after the unit scale are left out and counted.
TEST(WizardDxf, LinesBeyondThePlausibleCoordinatesAreCounted) {
    const std::string line = "0\nLINE\n10\n0\n20\n0\n30\n0\n11\n0\n21\n0\n31\n3000\n";
    const std::string far = "0\nLINE\n10\n2e10\n20\n0\n30\n0\n11\n2e10\n21\n0\n31\n3000\n";  // 2e7 m in mm
    Project p = new_project();
    const auto r = generate(line + far, 0.001, p);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(*r, "2 joint, 1 elemen diimpor; 1 segmen dilewati (koordinat di luar ±1e7 m), yang pertama di baris 16");
    Project q = new_project();
    const auto only = generate(far, 0.001, q);
    ASSERT_FALSE(only.ok());
    EXPECT_EQ(only.error(),
              "Tidak ada LINE/POLYLINE/3DFACE di file DXF: 1 segmen berkoordinat di luar ±1e7 m setelah skala satuan, "
              "yang pertama di baris 2");
}

// ---------------------------------------------------------------- drawings written by ezdxf

struct Written {
    std::filesystem::path dir;
    bool ok = false;
    Written() {
        std::string t = (std::filesystem::temp_directory_path() / "tavik-dxf-XXXXXX").string();
        if (!mkdtemp(t.data())) return;
        dir = t;
        const std::string script = R"(
import sys, ezdxf
out = sys.argv[1]
doc = ezdxf.new('R2000'); msp = doc.modelspace()
c = [(10,10,10),(11,10,10),(11,11,10),(10,11,10),(10,10,11),(11,10,11),(11,11,11),(10,11,11)]
faces = [(0,1,2,3),(4,5,6,7),(0,1,5,4),(1,2,6,5),(2,3,7,6),(3,0,4,7)]
p = msp.add_polyface(); p.append_faces([[c[i] for i in f] for f in faces]); p.optimize()
doc.saveas(out + '/cube.dxf')
doc = ezdxf.new('R2000'); msp = doc.modelspace()
b = doc.blocks.new(name='FRAME', base_point=(0,0,0))
b.add_line((0,0,0),(0,0,3)); b.add_line((0,0,3),(4,0,3)); b.add_line((4,0,3),(4,0,0))
msp.add_blockref('FRAME', (0,0,0)); msp.add_blockref('FRAME', (0,6,0))
doc.saveas(out + '/blocks.dxf')
doc = ezdxf.new('R2000'); msp = doc.modelspace()
msp.add_lwpolyline([(0,0),(5,0),(5,4)], dxfattribs={'elevation': 2.5, 'closed': True})
msp.add_polyline3d([(0,0,0),(0,0,2.5),(5,0,2.5)])
msp.add_3dface([(0,0,0),(5,0,0),(5,4,0),(5,4,0)])
m = msp.add_polymesh(size=(2,2))
for i in range(2):
    for j in range(2): m.set_mesh_vertex((i,j), (20+i, j, 0))
doc.saveas(out + '/mixed.dxf')
)";
        std::ofstream(dir / "make.py") << script;
        const std::string cmd = "/usr/bin/python3 " + (dir / "make.py").string() + " " + dir.string() + " 2>&1";
        ok = std::system(cmd.c_str()) == 0;
    }
    ~Written() {
        std::error_code ec;
        if (!dir.empty()) std::filesystem::remove_all(dir, ec);
    }
    std::string text(const char* name) const {
        std::ifstream f(dir / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(f), {}};
    }
};

TEST(WizardDxf, DrawingsOfAnotherWriter) {
    const Written files;
    ASSERT_TRUE(files.ok);

    // the polyface cube: its 12 edges, no joint at the origin, the four bottom corners supported
    Project cube = new_project();
    ASSERT_TRUE(generate(files.text("cube.dxf"), 1.0, cube).ok());
    EXPECT_EQ(cube.joints.size(), 8u);
    EXPECT_EQ(cube.frames.size(), 12u);
    std::size_t supports = 0;
    for (const auto& j : cube.joints) {
        EXPECT_GE(j.pos.x, 10.0);
        supports += j.restraint[2];
    }
    EXPECT_EQ(supports, 4u);
    const auto out = run_analysis(cube);
    EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().text);

    // a portal block inserted twice, 6 m apart: 8 joints, 6 members, the four feet supported
    Project frames = new_project();
    ASSERT_TRUE(generate(files.text("blocks.dxf"), 1.0, frames).ok());
    EXPECT_EQ(frames.joints.size(), 8u);
    EXPECT_EQ(frames.frames.size(), 6u);
    std::size_t on_y6 = 0, feet = 0;
    for (const auto& j : frames.joints) {
        on_y6 += std::abs(j.pos.y - 6.0) < 1e-9;
        feet += j.restraint[0];
    }
    EXPECT_EQ(on_y6, 4u);
    EXPECT_EQ(feet, 4u);

    // LWPOLYLINE at elevation 2.5 (3 edges, closed), 3D polyline (2), 3DFACE of three corners (3,
    // two of them the polyline's), a 2 × 2 mesh (4): joints (0,0,2.5), (5,0,2.5), (5,4,2.5),
    // (0,0,0), (5,0,0), (5,4,0) and the mesh's four
    Project mixed = new_project();
    const auto r = generate(files.text("mixed.dxf"), 1.0, mixed);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(*r, "10 joint, 11 elemen diimpor");
}

}  // namespace
