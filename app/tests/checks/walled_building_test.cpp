// The five-storey frame with two shear walls: the lateral forces and the checks work on its five
// storeys, not on the joints of the walls' mesh, and the seismic system row weighs the walls.
#include "analysis/build.hpp"
#include "analysis/storeys.hpp"
#include "checks/compliance.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/seismic_systems.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using namespace tavik;

namespace {

const fixture::DesignedFrame& walled() {
    static const fixture::DesignedFrame f = fixture::five_storey_frame();
    return f;
}

std::optional<ComplianceItem> item(const std::vector<ComplianceItem>& rows, const std::string& title) {
    for (const ComplianceItem& r : rows)
        if (r.title == title) return r;
    return std::nullopt;
}

// Two storeys of 3 m, a column stack at x = 0 and a 2 m wide wall at x = 5 … 7 standing apart, both
// fixed at the base, and the case "EX" pushing along X: `column` (kN) on the column's joints at 3
// and 6 m, `wall` shared by the wall's two corners at 3 and 6 m.
struct ApartLoads {
    double column_3, column_6, wall_3, wall_6;
};
AnalysisOutput frame_beside_wall(const ApartLoads& l, Project& p) {
    p.materials.push_back({"K30", MaterialKind::Concrete, 0, 0, 0, 30000, 0, false});
    p.sections.push_back(fixture::rect_section("K 400", 400, 400));
    SlabType wall;
    wall.name = "Dinding 200";
    wall.thickness_mm = 200;
    wall.kind = AreaKind::Wall;
    p.slab_types.push_back(wall);
    p.modal.mass_cases.clear();
    const std::size_t c0 = fixture::joint(p, 0, 0, 0, true), c3 = fixture::joint(p, 0, 0, 3),
                      c6 = fixture::joint(p, 0, 0, 6);
    fixture::frame(p, c0, c3);
    fixture::frame(p, c3, c6);
    const std::size_t a0 = fixture::joint(p, 5, 0, 0, true), b0 = fixture::joint(p, 7, 0, 0, true);
    const std::size_t a3 = fixture::joint(p, 5, 0, 3), b3 = fixture::joint(p, 7, 0, 3);
    const std::size_t a6 = fixture::joint(p, 5, 0, 6), b6 = fixture::joint(p, 7, 0, 6);
    for (const auto& corners : {std::vector<std::size_t>{a0, b0, b3, a3}, std::vector<std::size_t>{a3, b3, b6, a6}}) {
        const std::size_t a = fixture::area(p, corners);
        p.areas[a].kind = AreaKind::Wall;
        p.areas[a].shell = true;
    }
    const std::size_t ex = fixture::add_case(p, "EX", CaseKind::Quake);
    auto& loads = p.cases[ex].joint_loads;
    loads.push_back({c3, {l.column_3, 0, 0, 0, 0, 0}});
    loads.push_back({c6, {l.column_6, 0, 0, 0, 0, 0}});
    for (const std::size_t j : {a3, b3}) loads.push_back({j, {l.wall_3 / 2, 0, 0, 0, 0, 0}});
    for (const std::size_t j : {a6, b6}) loads.push_back({j, {l.wall_6 / 2, 0, 0, 0, 0, 0}});
    auto out = run_analysis(p);
    EXPECT_TRUE(out.ok()) << (out.ok() ? "" : out.error().text);
    return out.ok() ? std::move(*out) : AnalysisOutput{};
}

}  // namespace

// A dual system's frame holds a quarter of every storey's shear, not only of the base shear
// (SNI 1726 §7.2.5.1). With the frame and the wall apart each takes what is applied to it:
//   A: column 40 kN at 3 m, wall 60 kN at 6 m: storey 1 (cut at 1.5 m) frame 40/100 = 40 %,
//      storey 2 (cut at 4.5 m) 0/60 = 0 %: the base alone would pass, storey 2 fails;
//   B: column 10 kN at 3 m and 30 kN at 6 m, wall 60 kN at 6 m: storey 1 40/100 = 40 %,
//      storey 2 30/90 = 33 %: passes, the least share 33 % in storey 2.
TEST(WalledBuilding, DualFrameShareIsCheckedStoreyByStorey) {
    struct Case {
        const char* name;
        ApartLoads loads;
        double storey_1, storey_2;  // frame fractions
        ComplianceVerdict verdict;
        const char* value_has;
        const char* note_has;
    };
    const Case cases[] = {
        {"frame unloaded above the first floor",
         {40, 0, 0, 60},
         0.40,
         0.0,
         ComplianceVerdict::Fail,
         "rangka memikul paling sedikit 0 % geser tingkat (X 0 % di tingkat 2)",
         "pada X tingkat 2 (0 %)"},
        {"a third of the upper storey",
         {10, 30, 0, 60},
         0.40,
         1.0 / 3.0,
         ComplianceVerdict::Pass,
         "rangka memikul paling sedikit 33 % geser tingkat (X 33 % di tingkat 2)",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p;
        const AnalysisOutput o = frame_beside_wall(c.loads, p);
        const std::vector<LateralShare> shares = lateral_shares(p, o);
        ASSERT_EQ(shares.size(), 1u);  // no EY
        const LateralShare& x = shares[0];
        EXPECT_EQ(x.direction, 'X');
        EXPECT_NEAR(x.base_shear, 100.0, 1.0);  // the walls' part from their elements' mean forces
        EXPECT_NEAR(x.frame, c.storey_1, 0.01);
        ASSERT_EQ(x.storeys.size(), 2u);
        EXPECT_EQ(x.storeys[1].storey, 2u);
        EXPECT_NEAR(x.storeys[1].shear, c.loads.column_6 + c.loads.wall_6, 1.0);
        EXPECT_NEAR(x.storeys[0].frame, c.storey_1, 0.01);
        EXPECT_NEAR(x.storeys[1].frame, c.storey_2, 0.01);
        SeismicSettings s;
        apply_seismic_system(s, *seismic_system_row(SeismicSystem::DualSrpmkWall));
        const ComplianceItem r = seismic_system_item(s, 'D', 6.0, shares);
        EXPECT_EQ(r.verdict, c.verdict) << r.value << " | " << r.note;
        EXPECT_NE(r.value.find(c.value_has), std::string::npos) << r.value;
        EXPECT_NE(r.note.find(c.note_has), std::string::npos) << r.note;
    }
}

TEST(WalledBuilding, LateralForcesActOnTheFiveStoreys) {
    const auto& f = walled();
    ASSERT_TRUE(f.error.empty()) << f.error;
    const std::vector<double> levels = storey_levels(f.p);
    ASSERT_EQ(levels.size(), 6u);  // the base and the floors at 4, 7.6, 11.2, 14.8 and 18.4 m
    ASSERT_EQ(f.o.elf.size(), 2u);
    for (const auto& [letter, e] : f.o.elf) {
        SCOPED_TRACE(letter);
        ASSERT_EQ(e.stories.size(), 5u);  // the wall mesh joints at 0.9 m, 1.8 m … carry no storey
        double sum = 0.0, w = 0.0;
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(e.stories[k].z, levels[k + 1], 1e-9);
            sum += e.stories[k].force;
            w += e.stories[k].weight;
        }
        // SNI 1726 §7.8.1: V = Cs·W, W the sum of the floor weights, shared out over the floors
        EXPECT_NEAR(e.weight, w, 1e-6 * w);
        EXPECT_NEAR(e.base_shear, e.cs * e.weight, 1e-9 * e.base_shear);
        EXPECT_NEAR(sum, e.base_shear, 1e-9 * e.base_shear);
        // floors 2 to 4 are alike (3.6 m below and above): equal weights; the first floor, with its
        // 4 m storey below, weighs more, the roof with half a storey less
        const auto& st = e.stories;
        EXPECT_NEAR(st[2].weight, st[1].weight, 0.005 * st[1].weight);
        EXPECT_NEAR(st[3].weight, st[1].weight, 0.005 * st[1].weight);
        EXPECT_GT(st[0].weight, st[1].weight);
        EXPECT_LT(st[4].weight, st[3].weight);
    }
    // the storey forces act on the floors' joints, where the table places them
    for (const auto& c : f.o.model.cases) {
        if (c.name != "EX" && c.name != "EY") continue;
        for (const auto& jl : c.joint_loads) {
            const double z = f.o.model.joints[jl.joint].pos.z;
            EXPECT_TRUE(std::any_of(levels.begin() + 1, levels.end(), [&](double l) { return std::abs(l - z) < 1e-3; }))
                << c.name << " loads joint " << jl.joint << " at z = " << z;
        }
    }
    const auto rows = build_compliance_checklist(f.p, f.o, &f.d);
    const auto mass = item(rows, "Ketidakberaturan berat (massa)");
    ASSERT_TRUE(mass);
    EXPECT_EQ(mass->value, "tidak ada");
}

TEST(WalledBuilding, SystemRowWeighsTheWalls) {
    const auto& f = walled();
    ASSERT_TRUE(f.error.empty()) << f.error;
    // the cut halfway up the first storey carries the whole ELF base shear
    const std::vector<LateralShare> shares = lateral_shares(f.p, f.o);
    ASSERT_EQ(shares.size(), 2u);
    for (const LateralShare& s : shares) {
        SCOPED_TRACE(s.direction);
        const auto e =
            std::find_if(f.o.elf.begin(), f.o.elf.end(), [&](const auto& x) { return x.first == s.direction; });
        ASSERT_NE(e, f.o.elf.end());
        // equilibrium of the part above the cut: the walls' shells by their nodal forces, the
        // columns beside them split at the walls' mesh nodes read on the piece the plane crosses
        // (the cut at 2.0 m lies on a row of mesh nodes)
        EXPECT_NEAR(s.base_shear, e->second.base_shear, 1e-6 * e->second.base_shear);
        EXPECT_NEAR(s.frame + s.wall + s.brace, 1.0, 1e-12);
        EXPECT_NEAR(s.brace, 0.0, 1e-9);
    }
    // the walls stand in the planes x = 0 and x = 24: in their plane they take the Y shear
    EXPECT_GT(shares[1].wall, 0.75);

    struct Case {
        SeismicSystem system;
        ComplianceVerdict verdict;
        const char* value_has;
        const char* note_has;
    };
    const bool dual = shares[1].frame >= 0.25;
    // every storey has its share, the first the base cut's
    double least = 1.0;
    for (const LateralShare& s : shares) {
        ASSERT_EQ(s.storeys.size(), 5u);
        EXPECT_DOUBLE_EQ(s.storeys[0].frame, s.frame);
        for (const StoreyShare& st : s.storeys) least = std::min(least, st.frame);
    }
    const bool dual_every_storey = least >= 0.25;
    const Case cases[] = {
        // a moment frame with walls is not a moment frame: the walls' share and the system named
        {SeismicSystem::SrpmkConcrete, ComplianceVerdict::Fail, "dinding memikul ",
         dual ? "Sistem ganda SRPMK + dinding geser khusus (R=7)" : "Dinding geser beton khusus (R=6)"},
        // a dual system: the frame's share printed and held to 25 %
        {SeismicSystem::DualSrpmkWall, dual_every_storey ? ComplianceVerdict::Pass : ComplianceVerdict::Fail,
         "rangka memikul ", dual_every_storey ? "" : "§7.2.5.1"},
        {SeismicSystem::SpecialConcreteWall, ComplianceVerdict::Pass, "dinding memikul ", ""},
        {SeismicSystem::ScbfSteel, ComplianceVerdict::Fail, "dinding memikul ", "Menurut SNI 1726 Tabel 12"},
    };
    for (const Case& c : cases) {
        Project p = f.p;
        apply_seismic_system(p.seismic, *seismic_system_row(c.system));
        const auto r = item(build_compliance_checklist(p, f.o, &f.d), "Sistem penahan gaya seismik");
        ASSERT_TRUE(r);
        SCOPED_TRACE(r->value + " | " + r->note);
        EXPECT_EQ(r->verdict, c.verdict);
        EXPECT_NE(r->value.find(c.value_has), std::string::npos);
        EXPECT_NE(r->note.find(c.note_has), std::string::npos);
    }
    // the frame share printed is the least of every storey in both directions, in whole per cent
    Project p = f.p;
    apply_seismic_system(p.seismic, *seismic_system_row(SeismicSystem::DualSrpmkWall));
    const auto r = item(build_compliance_checklist(p, f.o, &f.d), "Sistem penahan gaya seismik");
    ASSERT_TRUE(r);
    const std::string share = std::to_string(int(std::lround(100.0 * least)));
    EXPECT_NE(r->value.find("rangka memikul paling sedikit " + share + " %"), std::string::npos) << r->value;
}

TEST(WalledBuilding, SystemRowByTheSharesOfTheBaseShear) {
    struct Case {
        const char* name;
        SeismicSystem system;
        double frame_x, wall_x, frame_y, wall_y, brace_y;  // fractions of V
        ComplianceVerdict verdict;
        const char* value_has;
        const char* note_has;
    };
    using V = ComplianceVerdict;
    const Case cases[] = {
        {"moment frame alone", SeismicSystem::SrpmkConcrete, 1.0, 0.0, 0.97, 0.03, 0.0, V::Pass, "SRPMK beton", ""},
        {"moment frame, walls take 70 %", SeismicSystem::SrpmkConcrete, 1.0, 0.0, 0.30, 0.70, 0.0, V::Fail,
         "dinding memikul 70 % geser dasar arah Y", "Sistem ganda SRPMK + dinding geser khusus (R=7)"},
        {"moment frame, walls take 90 %", SeismicSystem::SrpmkConcrete, 1.0, 0.0, 0.10, 0.90, 0.0, V::Fail,
         "dinding memikul 90 %", "Dinding geser beton khusus (R=6)"},
        {"intermediate frame with braces", SeismicSystem::SrpmmSteel, 1.0, 0.0, 0.40, 0.0, 0.60, V::Fail,
         "bresing memikul 60 % geser dasar arah Y", "SRBKK baja / SCBF (R=6)"},
        {"dual, frame 30 %", SeismicSystem::DualSrpmkWall, 0.95, 0.05, 0.30, 0.70, 0.0, V::Pass,
         "rangka memikul paling sedikit 30 % geser tingkat (X 95 % di tingkat 1, Y 30 % di tingkat 1)", ""},
        {"dual, frame 20 %", SeismicSystem::DualSrpmkWall, 0.95, 0.05, 0.20, 0.80, 0.0, V::Fail,
         "rangka memikul paling sedikit 20 % geser tingkat", "Y tingkat 1 (20 %)"},
        {"dual without walls", SeismicSystem::DualSrpmkWall, 1.0, 0.0, 1.0, 0.0, 0.0, V::Fail,
         "tidak ada dinding yang memikul geser dasar", "rangka pemikul momen"},
        {"wall system", SeismicSystem::SpecialConcreteWall, 0.9, 0.1, 0.1, 0.9, 0.0, V::Pass, "dinding memikul 90 %",
         ""},
        {"braced system with walls", SeismicSystem::ScbfSteel, 0.5, 0.0, 0.2, 0.4, 0.4, V::Fail, "dinding memikul 40 %",
         "Menurut SNI 1726 Tabel 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SeismicSettings s;
        apply_seismic_system(s, *seismic_system_row(c.system));
        const LateralShare shares[] = {{'X', 1000.0, c.frame_x, c.wall_x, 0.0},
                                       {'Y', 1000.0, c.frame_y, c.wall_y, c.brace_y}};
        const ComplianceItem r = seismic_system_item(s, 'D', 18.4, shares);
        EXPECT_EQ(r.title, "Sistem penahan gaya seismik");
        EXPECT_EQ(r.verdict, c.verdict) << r.value << " | " << r.note;
        EXPECT_NE(r.value.find(c.value_has), std::string::npos) << r.value;
        EXPECT_NE(r.note.find(c.note_has), std::string::npos) << r.note;
        if (c.system == SeismicSystem::DualSrpmkWall && c.wall_y > 0.05)
            EXPECT_NE(r.requirement.find("rangka ≥ 25 % geser tiap tingkat (§7.2.5.1)"), std::string::npos);
    }
    // without analysed shares only the height limit decides
    SeismicSettings s;
    EXPECT_EQ(seismic_system_item(s, 'D', 18.4, {}).verdict, ComplianceVerdict::Pass);
}

// Each column type's "Pu maks" is the largest compression among its own members' designs.
TEST(WalledBuilding, ColumnTypesTakeTheirLargestPuFromTheirOwnMembers) {
    const auto& f = walled();
    ASSERT_TRUE(f.error.empty()) << f.error;
    ASSERT_GT(f.d.types.columns.size(), 1u);
    for (const ColumnType& t : f.d.types.columns) {
        SCOPED_TRACE(t.name);
        std::optional<double> largest;
        for (const ColumnDesign& c : f.d.columns)
            if (std::find(t.members.begin(), t.members.end(), c.frame) != t.members.end())
                largest = largest ? std::max(*largest, c.pu) : c.pu;
        ASSERT_TRUE(largest);
        EXPECT_DOUBLE_EQ(t.max_pu, *largest);
    }
}
