// The DXF R12 plans and elevations read back with ezdxf: the layout of a three-storey building,
// and the drawing rules of columns, beams, trusses, supports and chosen levels on a small frame.
#include "interop/export.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "project/library.hpp"

#include "interchange_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

using namespace tavik;
using namespace tavik::test;

namespace {

struct Ent {
    std::string type, layer, text;
    double x = 0, y = 0, x2 = 0, y2 = 0, size = 0;  // line ends; circle centre and radius; text point and height
};

struct Drawing {
    std::string error, version;
    int audit_errors = -1;
    std::vector<std::string> layers;
    std::vector<Ent> ents;

    std::vector<Ent> of(const std::string& layer, const std::string& type) const {
        std::vector<Ent> out;
        for (const Ent& e : ents)
            if (e.layer == layer && e.type == type) out.push_back(e);
        return out;
    }
    std::vector<Ent> texts(const std::string& text) const {
        std::vector<Ent> out;
        for (const Ent& e : ents)
            if (e.type == "TEXT" && e.text == text) out.push_back(e);
        return out;
    }
};

constexpr const char* k_dump = R"(import sys, ezdxf
doc = ezdxf.readfile(sys.argv[1])
a = doc.audit()
print('errors\t%d' % len(a.errors))
print('version\t' + doc.dxfversion)
for l in doc.layers: print('layer\t' + l.dxf.name)
for e in doc.modelspace():
    t, l = e.dxftype(), e.dxf.layer
    if t == 'LINE': print('LINE\t%s\t%.2f\t%.2f\t%.2f\t%.2f' % (l, e.dxf.start.x, e.dxf.start.y, e.dxf.end.x, e.dxf.end.y))
    elif t == 'CIRCLE': print('CIRCLE\t%s\t%.2f\t%.2f\t%.2f' % (l, e.dxf.center.x, e.dxf.center.y, e.dxf.radius))
    elif t == 'TEXT': print('TEXT\t%s\t%.2f\t%.2f\t%.1f\t%s' % (l, e.dxf.insert.x, e.dxf.insert.y, e.dxf.height, e.dxf.text))
print('done')
)";

bool have_ezdxf() { return run("/usr/bin/python3 -c 'import ezdxf' 2>&1").status == 0; }

#define TAVIK_NEED_EZDXF()                                                   \
    do {                                                                     \
        if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed"; \
    } while (0)

Drawing read_dxf(const std::string& dxf) {
    Drawing d;
    const ScriptLines read = read_lines(k_dump, "views.dxf", dxf);
    d.error = read.error;
    for (const std::vector<std::string>& f : read.lines) {
        if (f[0] == "errors")
            d.audit_errors = std::stoi(f[1]);
        else if (f[0] == "version")
            d.version = f[1];
        else if (f[0] == "layer")
            d.layers.push_back(f[1]);
        else if (f[0] == "LINE")
            d.ents.push_back({f[0], f[1], "", std::stod(f[2]), std::stod(f[3]), std::stod(f[4]), std::stod(f[5])});
        else if (f[0] == "CIRCLE")
            d.ents.push_back({f[0], f[1], "", std::stod(f[2]), std::stod(f[3]), 0, 0, std::stod(f[4])});
        else if (f[0] == "TEXT")
            d.ents.push_back(
                {f[0], f[1], f.size() > 5 ? f[5] : "", std::stod(f[2]), std::stod(f[3]), 0, 0, std::stod(f[4])});
    }
    return d;
}

std::size_t add_rect(Project& p, const std::string& name, double b, double h) {
    p.sections.push_back(FrameSection{.name = name, .shape = shape::Rect{b, h}});
    return p.sections.size() - 1;
}

// Columns 0–3 and 3–6 at the origin, a beam along X at 3 m, a truss member along Y and a tiny beam.
Project small_frame(double beta) {
    Project p;
    p.materials = new_project().materials;
    const std::size_t k = add_rect(p, "K 300×600", 300, 600), b = add_rect(p, "B 300×500", 300, 500);
    const std::size_t t = add_rect(p, "T\n20", 20, 20);
    const std::size_t a0 = add_joint(p, 0, 0, 0), a3 = add_joint(p, 0, 0, 3), a6 = add_joint(p, 0, 0, 6);
    const std::size_t c3 = add_joint(p, 6, 0, 3), f3 = add_joint(p, 6, 4, 3), g3 = add_joint(p, 0, 4, 3);
    p.joints[a0].restraint.fill(true);
    p.frames = {PFrame{.i = a0, .j = a3, .section = k, .beta = beta}, PFrame{.i = a3, .j = a6, .section = k},
                PFrame{.i = a3, .j = c3, .section = b}, PFrame{.i = c3, .j = f3, .section = b, .truss = true},
                PFrame{.i = f3, .j = g3, .section = t}};
    return p;
}

// The extent along X and Y of the plan's S-COLUMN lines (above the elevations) starting in [x0, x1).
std::pair<double, double> column_size(const Drawing& d, double x0, double x1) {
    double lo = 1e18, hi = -1e18, ylo = 1e18, yhi = -1e18;
    for (const Ent& e : d.of("S-COLUMN", "LINE"))
        if (e.x >= x0 && e.x < x1 && e.y > -10000) {
            lo = std::min({lo, e.x, e.x2});
            hi = std::max({hi, e.x, e.x2});
            ylo = std::min({ylo, e.y, e.y2});
            yhi = std::max({yhi, e.y, e.y2});
        }
    return {hi - lo, yhi - ylo};
}

}  // namespace

TEST(ViewDxf, ThreeStoreyBuildingPlansAndElevations) {
    TAVIK_NEED_EZDXF();
    Project p = three_storey_building();
    p.grid_defs = {};
    p.level_defs.clear();
    const Drawing d = read_dxf(export_view_dxf(DrawingInput{p, nullptr, nullptr, {}, true}));
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(d.audit_errors, 0);
    EXPECT_EQ(d.version, "AC1009");
    for (const char* l : {"S-GRID", "S-GRID-BUBBLE", "S-DIM", "S-LEVEL", "S-BEAM", "S-COLUMN", "S-BRACE", "S-WALL",
                          "S-SLAB", "S-FOUND", "S-SUPPORT", "S-LABEL", "S-TEXT", "S-TITLE"})
        EXPECT_EQ(std::count(d.layers.begin(), d.layers.end(), l), 1) << l;
    // Dx = 12000: the plans 23000 apart, each title at its middle
    const std::pair<const char*, double> titles[] = {{"DENAH LANTAI DASAR (EL. +0.00)", 6000},
                                                     {"DENAH LANTAI 2 (EL. +4.00)", 29000},
                                                     {"DENAH LANTAI 3 (EL. +7.60)", 52000},
                                                     {"DENAH LANTAI 4 (EL. +11.20)", 75000}};
    for (const auto& [t, x] : titles) {
        const auto found = d.texts(t);
        ASSERT_EQ(found.size(), 1u) << t;
        EXPECT_EQ(found[0].x, x);
        EXPECT_EQ(found[0].y, -3000);
    }
    EXPECT_EQ(d.texts("SKALA 1:100").size(), 4u);
    EXPECT_EQ(d.texts("F 1500x1500").size(), 9u);
    EXPECT_EQ(d.of("S-FOUND", "LINE").size(), 36u);
    EXPECT_EQ(d.of("S-SUPPORT", "CIRCLE").size(), 9u);
    EXPECT_EQ(d.texts("6000").size(), 4u * 4u);  // two bays each way on every plan
    // XZ views on −(24000 + 12000), YZ views Hz + 24000 = 35200 lower
    int xz = 0, yz = 0;
    for (const Ent& e : d.of("S-TITLE", "TEXT")) {
        if (e.text.starts_with("POTONGAN XZ — AS ")) {
            ++xz;
            EXPECT_EQ(e.y, -36000 - 1500);
        }
        if (e.text.starts_with("POTONGAN YZ — AS ")) {
            ++yz;
            EXPECT_EQ(e.y, -71200 - 1500);
        }
    }
    EXPECT_EQ(xz, 3);
    EXPECT_EQ(yz, 3);
}

TEST(ViewDxf, MembersSupportsAndChosenLevels) {
    TAVIK_NEED_EZDXF();
    const Project p = small_frame(0);
    // levels 0, 3 and 6; the plan of 3 unticked: the plan of 6 takes its offset
    const DrawingInput in{p, nullptr, nullptr, {true, false, true}, true};
    const Drawing d = read_dxf(export_view_dxf(in));
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(d.audit_errors, 0);
    const double dx = 6000, second = dx + 11000;
    ASSERT_EQ(d.texts("DENAH LANTAI 3 (EL. +6.00)").size(), 1u);
    EXPECT_EQ(d.texts("DENAH LANTAI 3 (EL. +6.00)")[0].x, second + dx / 2);
    EXPECT_TRUE(d.texts("DENAH LANTAI 2 (EL. +3.00)").empty());
    // the lower column on the lowest plan (it starts there), the upper one on the plan of 6 only
    EXPECT_EQ(column_size(d, -1000, 1000), (std::pair{600.0, 300.0}));
    EXPECT_EQ(column_size(d, second - 1000, second + 1000), (std::pair{600.0, 300.0}));
    EXPECT_EQ(
        std::count_if(d.ents.begin(), d.ents.end(), [](const Ent& e) { return e.layer == "S-COLUMN" && e.y > -10000; }),
        10);
    EXPECT_EQ(d.texts("K 300×600").size(), 2u);
    EXPECT_EQ(d.texts("F 1500x1500").size(), 1u);
    // the elevation XZ of y = 0 (Dy = 4000, base line −28000): the beam hangs from the level line of 3
    std::vector<double> beam_v;
    for (const Ent& e : d.of("S-BEAM", "LINE"))
        if (e.y < -20000 && e.y == e.y2 && e.x < 10000) beam_v.push_back(e.y);
    std::sort(beam_v.begin(), beam_v.end());
    EXPECT_EQ(beam_v, (std::vector<double>{-25500, -25000}));

    // everything on: the plan of 3 shows the beam, the truss member and the tiny beam
    const Drawing all = read_dxf(export_view_dxf(DrawingInput{p, nullptr, nullptr, {}, false}));
    ASSERT_TRUE(all.error.empty()) << all.error;
    EXPECT_EQ(all.texts("B B 300×500").size(), 1u);
    EXPECT_EQ(all.texts("Br B 300×500").size(), 1u);
    EXPECT_EQ(all.texts("B T 20").size(), 1u);  // the line feed as a blank
    EXPECT_EQ(all.of("S-BRACE", "LINE").size(), 1u);
    std::vector<double> tiny;
    for (const Ent& e : all.of("S-BEAM", "LINE"))
        if (e.y == e.y2 && e.y > 3000) tiny.push_back(e.y);
    std::sort(tiny.begin(), tiny.end());
    EXPECT_EQ(tiny, (std::vector<double>{3975, 4025}));     // 20 mm raised to 50
    EXPECT_EQ(all.texts("POTONGAN XZ — AS A").size(), 0u);  // no elevations asked for

    // beta 90 and 89.5 turn the column, 45 does not
    const std::pair<double, std::pair<double, double>> turns[] = {
        {90, {300, 600}}, {89.5, {300, 600}}, {45, {600, 300}}};
    for (const auto& [beta, size] : turns) {
        const Drawing t =
            read_dxf(export_view_dxf(DrawingInput{small_frame(beta), nullptr, nullptr, {true, false, false}, false}));
        EXPECT_EQ(column_size(t, -1000, 1000), size) << beta;
    }
}

TEST(ViewDxf, SampleBuildingAnalysedAndDesignedAuditsClean) {
    TAVIK_NEED_EZDXF();
    const Project p = sample_building();
    const auto o = run_analysis(p);
    ASSERT_TRUE(o.ok()) << o.error();
    const DesignResults design = run_design(p, *o);
    const Drawing d = read_dxf(export_view_dxf(DrawingInput{p, &*o, &design, {}, true}));
    ASSERT_TRUE(d.error.empty()) << d.error;
    EXPECT_EQ(d.audit_errors, 0);
    EXPECT_FALSE(d.of("S-FOUND", "LINE").empty());
}
