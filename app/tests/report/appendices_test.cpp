// Appendices A to D of the report read back by html5lib: the support words of restraint sets,
// member types and releases, the area table, the load tables per case, the envelope forces with
// their decimals by magnitude, and MKS forces in every force column of B and C.
#include "report/appendices.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/project_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace tavik {
namespace {

using fixture::HtmlProbe;

constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

struct Written {
    std::string html;
    HtmlProbe doc;
};

using Writer = void (*)(std::string&, const ReportContext&);

Written written(Writer write, const Project& p, const AnalysisOutput& o = {}, const DesignResults* d = nullptr,
                DisplayUnits units = DisplayUnits::SI) {
    const AnalysisOutput empty;
    const ReportContext cx = report_context({p, &o, d, {}, units}, empty);
    Written w;
    write(w.html, cx);
    w.doc = fixture::probe_html("<!doctype html><html><head><meta charset='utf-8'><title>t</title></head><body>" +
                                w.html + "</body></html>");
    EXPECT_TRUE(w.doc.parsed) << w.doc.error;
    return w;
}

// The table whose header row starts with `first`.
std::vector<std::vector<std::string>> table_of(const HtmlProbe& doc, const std::string& first) {
    for (const auto& t : doc.tables)
        if (!t.empty() && !t[0].empty() && t[0][0] == first) return t;
    return {};
}

// A 6 × 5 m bay at z = 3 on four columns, with a slab over it and a one-way roof on three joints.
Project bay() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 2.5e7, 0.2, 24.0, 25000.0, 0.0, false});
    p.sections.push_back(fixture::rect_section("K40", 0, 400, 400));
    p.sections.push_back(fixture::rect_section("B<30>", 0, 300, 600));
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 5.0}, {0.0, 5.0}}) {
        fixture::joint(p, x, y, 0, true);
        fixture::joint(p, x, y, 3);
    }
    for (std::size_t k = 0; k < 4; ++k) fixture::frame(p, 2 * k, 2 * k + 1, 0);
    fixture::frame(p, 1, 3, 1);
    fixture::frame(p, 3, 5, 1);
    p.frames[4].release_j = true;
    p.frames[5].release_i = p.frames[5].release_j = true;
    p.frames[5].truss = true;
    p.frames[5].beta = 89.6;
    SlabType s;
    s.thickness_mm = 120;
    p.slab_types = {s, s};
    p.slab_types[1].thickness_mm = 150;
    fixture::area(p, {1, 3, 5, 7});
    p.areas[0].diaphragm = true;
    fixture::area(p, {1, 3, 5}, Distribution::OneWay);
    p.areas[1].slab = 7;  // past the last slab type
    p.areas[1].kind = AreaKind::Roof;
    return p;
}

// ---------------------------------------------------------------- A

TEST(Appendices, SupportWords) {
    using R = std::array<bool, 6>;
    const struct {
        R restraint;
        std::string_view word;
    } cases[] = {
        {{true, true, true, true, true, true}, "Jepit"},       {{true, true, true, false, false, false}, "Sendi"},
        {{false, false, true, false, false, false}, "Rol"},    {{}, "—"},
        {{true, true, true, false, false, true}, "Custom"},    {{false, false, true, true, false, false}, "Custom"},
        {{true, false, false, false, false, false}, "Custom"},
    };
    for (const auto& c : cases) EXPECT_EQ(support_word(c.restraint), c.word);
}

TEST(Appendices, GeometryOfJointsMembersAndAreas) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = bay();
    p.joints[0].pos = {-0.0004, 1.23456, 0};
    const Written w = written(write_geometry_appendix, p);
    EXPECT_EQ(w.doc.h3,
              (std::vector<std::string>{"A.1 Koordinat joint dan tumpuan", "A.2 Data elemen", "A.3 Data pelat"}));
    const auto joints = table_of(w.doc, "Joint");
    ASSERT_EQ(joints.size(), 9u);
    EXPECT_EQ(joints[1], (std::vector<std::string>{"1", "0.000", "1.235", "0.000", "Jepit"}));
    EXPECT_EQ(joints[2], (std::vector<std::string>{"2", "0.000", "0.000", "3.000", "—"}));

    // without design results the types are "Truss" or "-"; with them a member in no type falls back
    DesignResults d;
    ColumnType c;
    c.name = "K1";
    c.members = {0, 1};
    d.types.columns.push_back(c);
    const DesignResults* designs[] = {nullptr, &d};
    for (const DesignResults* design : designs) {
        SCOPED_TRACE(design != nullptr);
        const Written g = written(write_geometry_appendix, p, {}, design);
        const auto members = table_of(g.doc, "Elemen");
        ASSERT_EQ(members.size(), 7u);
        EXPECT_EQ(members[2], (std::vector<std::string>{design ? "K1 #2" : "#2", "3", "4", "3.000", "K40",
                                                        design ? "K1" : "-", "0", "-"}));
        EXPECT_EQ(members[5], (std::vector<std::string>{"#5", "2", "4", "6.000", "B<30>", "-", "0", "J"}));
        EXPECT_EQ(members[6], (std::vector<std::string>{"#6", "4", "6", "5.000", "B<30>", "Truss", "90", "I & J"}));
    }

    const auto areas = table_of(w.doc, "Area");
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(areas[1], (std::vector<std::string>{"A1", "2-4-6-8", "Slab", "120", "30.00", "TwoWay", "Ya"}));
    // the slab index past the list takes the last type; the triangle is half the bay
    EXPECT_EQ(areas[2], (std::vector<std::string>{"A2", "2-4-6", "Roof", "150", "15.00", "OneWay", "-"}));

    p.areas.clear();
    const Written bare = written(write_geometry_appendix, p);
    EXPECT_EQ(bare.doc.h3.size(), 2u);  // no A.3
    const Written empty = written(write_geometry_appendix, Project{});
    ASSERT_EQ(empty.doc.tables.size(), 2u);
    EXPECT_EQ(empty.doc.tables[0].size(), 1u);  // the header row alone
}

// ---------------------------------------------------------------- B and C

TEST(Appendices, LoadsPerCase) {
    TAVIK_REQUIRE_HTML_PARSER();
    Project p = bay();
    fixture::add_case(p, "DEAD", CaseKind::Dead, 1.0);  // self weight alone: no heading
    const std::size_t sdl = fixture::add_case(p, "SDL <1>", CaseKind::SuperDead);
    p.cases[sdl].area_loads = {{0, 1.5}, {9, 2.0}};
    p.cases[sdl].frame_loads = {{4, DistributedLoad{LoadDir::Gravity, 0.5, 5.0, 2.0, 3.25}},
                                {5, PointLoad{LoadDir::Local2, 2.5, -10.0}}};
    const std::size_t wind = fixture::add_case(p, "WX", CaseKind::Wind);
    p.cases[wind].joint_loads = {{3, {9.80665, -1.5, 0, 0, 0, 19.6133}}};
    const Written w = written(write_loads_appendix, p);
    EXPECT_EQ(w.doc.h3, (std::vector<std::string>{"Kasus SDL <1>", "Kasus WX"}));
    ASSERT_EQ(w.doc.tables.size(), 3u);
    // 1.5 kN/m² over 30 m² = 45 kN; an area that does not exist has no surface
    EXPECT_EQ(w.doc.tables[0], (std::vector<std::vector<std::string>>{{"Area", "q (kN/m²)", "Luas (m²)", "Total (kN)"},
                                                                      {"A1", "1.500", "30.00", "45.00"},
                                                                      {"A10", "2.000", "0.00", "0.00"}}));
    EXPECT_EQ(w.doc.tables[1],
              (std::vector<std::vector<std::string>>{{"Elemen", "Jenis", "Arah", "w (kN/m) / P (kN)", "Posisi a (m)"},
                                                     {"#5", "merata", "GZ↓", "2.000 → 3.250", "0.50 – 5.00"},
                                                     {"#6", "terpusat", "L2", "-10.000", "2.50"}}));
    EXPECT_EQ(w.doc.tables[2], (std::vector<std::vector<std::string>>{
                                   {"Joint", "Fx (kN)", "Fy (kN)", "Fz (kN)", "Mx (kNm)", "My (kNm)", "Mz (kNm)"},
                                   {"4", "9.81", "-1.50", "0.00", "0.00", "0.00", "19.61"}}));

    // under MKS every force column is in tonnes: 9.80665 kN = 1 tf, 19.6133 kNm = 2 tf·m, 45 kN = 4.59 tf
    const Written mks = written(write_loads_appendix, p, {}, nullptr, DisplayUnits::MKS);
    ASSERT_EQ(mks.doc.tables.size(), 3u);
    EXPECT_EQ(mks.doc.tables[2], (std::vector<std::vector<std::string>>{
                                     {"Joint", "Fx (tf)", "Fy (tf)", "Fz (tf)", "Mx (tf·m)", "My (tf·m)", "Mz (tf·m)"},
                                     {"4", "1.00", "-0.15", "0.00", "0.00", "0.00", "2.00"}}));
    EXPECT_EQ(mks.doc.tables[0][1],
              (std::vector<std::string>{"A1", "152.957", "30.00", "4.59"}));  // 1500/9.80665 kgf/m²
}

TEST(Appendices, EnvelopeForcesOfEveryMember) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Project p = bay();
    AnalysisOutput o;
    // no envelope: nothing at all
    EXPECT_EQ(written(write_forces_appendix, p, o).html, "");

    fea::ResultSet env;
    env.name = "SELUBUNG";
    env.kind = fea::ResultKind::MaxMin;
    env.max.member_forces.resize(6);
    env.min.member_forces.resize(5);  // frame 5 has no minima
    env.max.member_forces.set(0, {{99.994, 100.0, -100.0, 0.5, k_nan, 12.0}, {-20.0, 1.0, 2.0, 3.0, 4.0, -150.26}});
    env.min.member_forces.set(0, {{-250.0, -101.0, 0.0, -0.75, 7.0, 0.0}});
    env.max.member_forces.set(1, {{k_nan, 0, 0, 0, 0, 0}, {-5.0, 0, 0, 0, 0, 0}});
    env.min.member_forces.set(1, {{-8.0, 0, 0, 0, 0, 0}});
    o.analysis_results.sets = {fea::ResultSet{}, env};
    o.set_origins = {SetOrigin{}, SetOrigin{CaseOrigin::Envelope, {}}};
    const Written w = written(write_forces_appendix, p, o);
    const auto t = table_of(w.doc, "Elemen");
    ASSERT_EQ(t.size(), 7u);
    EXPECT_EQ(t[0], (std::vector<std::string>{"Elemen", "Penampang", "N maks (kN)", "N min (kN)", "|V2| (kN)",
                                              "|V3| (kN)", "|T| (kNm)", "|M2| (kNm)", "|M3| (kNm)"}));
    // compression positive: N maks is the largest compression (250 from the analysis' −250)
    EXPECT_EQ(t[1],
              (std::vector<std::string>{"#1", "K40", "250.0", "-99.99", "101.0", "100.0", "3.00", "7.00", "150.3"}));
    EXPECT_EQ(t[2], (std::vector<std::string>{"#2", "K40", "8.00", "5.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));
    // a member without stations is bounded by nothing
    EXPECT_EQ(t[6], (std::vector<std::string>{"#6", "B<30>", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00"}));

    // under MKS: 250 kN = 25.49 tf, 150.3 kNm = 15.33 tf·m
    const Written mks = written(write_forces_appendix, p, o, nullptr, DisplayUnits::MKS);
    const auto m = table_of(mks.doc, "Elemen");
    ASSERT_EQ(m.size(), 7u);
    EXPECT_EQ(m[0][4], "|V2| (tf)");
    EXPECT_EQ(m[0][8], "|M3| (tf·m)");
    EXPECT_EQ(m[1],
              (std::vector<std::string>{"#1", "K40", "25.49", "-10.20", "10.30", "10.20", "0.31", "0.71", "15.33"}));
}

TEST(Appendices, VerificationIsTheFixedText) {
    TAVIK_REQUIRE_HTML_PARSER();
    const Written w = written(write_verification_appendix, Project{});
    ASSERT_EQ(w.doc.p.size(), 1u);
    EXPECT_TRUE(w.doc.p[0].starts_with("Program analisis struktur ini telah diverifikasi terhadap solusi analitik"));
    EXPECT_NE(w.doc.p[0].find("berada pada orde 10-6 atau lebih kecil."), std::string::npos);
    EXPECT_TRUE(w.doc.p[0].ends_with("Pengujian diulang setiap rilis."));
}

}  // namespace
}  // namespace tavik
