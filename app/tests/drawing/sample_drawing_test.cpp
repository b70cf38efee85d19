// The start-up sample building analysed and designed, drawn as one elevation sheet (members as
// lines, joints as circles, designed beams labelled with their section, a dimension per bay) and
// written as AC1015 and as R12: ezdxf reads both without an audit error.
#include "checks/design_run.hpp"
#include "drawing/cad.hpp"
#include "drawing/drawprev.hpp"
#include "drawing/dxf.hpp"
#include "drawing/dxf_r12.hpp"
#include "project/types.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace tavik;
using tavik::fixture::EzdxfReader;

TEST(SampleDrawing, SampleBuildingWritesInBothVersions) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const auto& [p, o, design, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    ASSERT_FALSE(design.beams.empty());

    // the elevation x–z at full size on one 1:100 A1 sheet, lifted 5 m off the sheet's edge
    const double s = 100, lift = 5000;
    CadDoc doc;
    doc.sheets = {{"S-01 PORTAL", 0, 841 * s, 594 * s, s}};
    doc.sheet_scale = s;
    const auto at = [&, &p = p](std::size_t joint) {  // a binding is captured by name
        return DrawPt{5000 + 1000 * p.joints[joint].pos.x, lift + 1000 * p.joints[joint].pos.z};
    };
    std::string r12;
    dxf_r12_header(r12, {{"S-BEAM", 5}, {"S-COLUMN", 1}, {"S-TEXT", 7}});
    for (const PFrame& f : p.frames) {
        const DrawPt a = at(f.i), b = at(f.j);
        const char* layer = a[0] == b[0] ? "S-COLUMN" : "S-BEAM";
        add_entity(doc, layer, ent::Line{a[0], a[1], b[0], b[1]});
        dxf_r12_line(r12, layer, a[0], a[1], b[0], b[1]);
    }
    for (std::size_t j = 0; j < p.joints.size(); ++j) {
        add_entity(doc, "S-COLUMN", ent::Circle{at(j)[0], at(j)[1], 50});
        dxf_r12_circle(r12, "S-COLUMN", at(j)[0], at(j)[1], 50);
    }
    for (const BeamDesign& d : design.beams) {
        const PFrame& f = p.frames[d.frame];
        const DrawPt a = at(f.i), b = at(f.j);
        const std::string& name = p.sections[d.section].name;
        add_entity(doc, "S-TEXT",
                   ent::Text{name, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 150, 250, 0, TextAlign::Center});
        dxf_r12_text(r12, "S-TEXT", (a[0] + b[0]) / 2, (a[1] + b[1]) / 2 + 150, 250, name);
    }
    std::set<double> xs;
    for (const PJoint& j : p.joints) xs.insert(j.pos.x);
    const std::vector<double> grid(xs.begin(), xs.end());
    for (std::size_t k = 1; k < grid.size(); ++k)
        add_dimension(doc, 5000 + 1000 * grid[k - 1], lift, 5000 + 1000 * grid[k], lift, 0, lift - 1500, 0, s, 1, "");
    ASSERT_GE(grid.size(), 2u);

    auto ac1015 = reader.read(write_dxf_document(doc), "print('dims', len(doc.modelspace().query('DIMENSION')))");
    const DrawingSet set = make_drawing_set(std::move(doc));
    EXPECT_EQ(set.sheet_prims[0].size(), set.prims.size());  // everything on the one sheet
    EXPECT_EQ(ac1015["errors"], "0") << ac1015["error"];
    EXPECT_EQ(ac1015["dims"], std::to_string(grid.size() - 1));
    dxf_r12_end(r12);
    auto release12 = reader.read(r12, "print('texts', len(doc.modelspace().query('TEXT')))");
    EXPECT_EQ(release12["errors"], "0") << release12["error"];
    EXPECT_EQ(release12["version"], "AC1009");
    EXPECT_EQ(release12["texts"], std::to_string(design.beams.size()));
}
