// The sizing loop of the generated building: a stubbed analysis and design (a list of what
// fails in each pass) drives the growth of beams, columns and slabs, the merge of identical
// sections and the sentence appended to the summary; one real run of the default building.
#include "wizard/sizing.hpp"
#include "wizard/wizard.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "fixtures/project_fixture.hpp"
#include "project/library.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using namespace tavik;
using fixture::frame;
using fixture::joint;
using K = StructureKind;

const std::string X = "\u00d7";
const std::string k_pass_first = " Ukuran awal lulus desain, simpangan, dan geser HBK.";
const std::string k_failed = " Ukuran awal tidak dapat diperiksa (analisa gagal).";

// A check that answers pass k with script[k] (none: the analysis failed) and everything passing
// beyond the script; it counts its calls.
struct Script {
    std::vector<std::optional<SizingFlags>> passes;
    int calls = 0;
    SizingCheck check() {
        return [this](const Project&) -> std::optional<SizingFlags> {
            const std::size_t k = std::size_t(calls++);
            return k < passes.size() ? passes[k] : std::optional<SizingFlags>(SizingFlags{});
        };
    }
};

SizingFlags beams_fail() {
    SizingFlags f;
    f.beams = true;
    return f;
}

FrameSection section(const std::string& name, Role role, Shape shape, std::size_t material = 0) {
    FrameSection s;
    s.name = name;
    s.role = role;
    s.shape = shape;
    s.material = material;
    return s;
}

// One storey on four columns: members 0–3 columns, 4–7 beams; sections as given, used by the
// members named in `uses` (section of each member in order).
Project bay(std::vector<FrameSection> sections, std::vector<std::size_t> uses) {
    Project p;
    p.sections = std::move(sections);
    const double xy[4][2] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}};
    for (const auto& c : xy) joint(p, c[0], c[1], 0.0, true);
    for (const auto& c : xy) joint(p, c[0], c[1], 4.0);
    for (std::size_t k = 0; k < uses.size() && k < 8; ++k)
        frame(p, k < 4 ? k : 4 + (k - 4), k < 4 ? k + 4 : 4 + (k - 3) % 4, uses[k]);
    return p;
}

const shape::Rect& rect(const Project& p, std::size_t s) { return std::get<shape::Rect>(p.sections[s].shape); }

WizardParams building_with_sizing() {
    WizardParams w = wizard_defaults_of(K::ConcreteBuilding);
    w.refine_now = true;  // as Generate sets it from refine_sizes
    return w;
}

std::set<std::size_t> used_slab_types(const Project& p) {
    std::set<std::size_t> s;
    for (const PArea& a : p.areas) s.insert(a.slab);
    return s;
}

bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TEST(SizingLoop, GrowsBeamsAndColumnsByTheirSteps) {
    // Only 300 × 500 beams fail: depth 550, width max(300, ⌈0.5·550/50⌉·50 = 300) = 300; the column
    // is not grown itself but follows the beam: ⌈0.9·550/50⌉·50 = 500 > 400.
    Project p = bay({section("K 400" + X + "400", Role::Column, shape::Rect{400, 400}),
                     section("B 300" + X + "500", Role::Beam, shape::Rect{300, 500})},
                    {0, 0, 0, 0, 1, 1, 1, 1});
    grow_sizes(p, beams_fail());
    ASSERT_EQ(p.sections.size(), 2u);
    EXPECT_EQ(p.sections[1].name, "B 300" + X + "550");
    EXPECT_EQ(rect(p, 1).b, 300.0);
    EXPECT_EQ(rect(p, 1).h, 550.0);
    EXPECT_EQ(p.sections[0].name, "K 500" + X + "500");
    EXPECT_EQ(rect(p, 0).b, 500.0);

    // A failing column alone: 500 + 50 = 550 beats the target ⌈0.9·550/50⌉·50 = 500; beams stay.
    SizingFlags columns;
    columns.columns = true;
    grow_sizes(p, columns);
    EXPECT_EQ(p.sections[0].name, "K 550" + X + "550");
    EXPECT_EQ(p.sections[1].name, "B 300" + X + "550");

    // Drift grows both; a 250 wide beam widens to ⌈0.5·600/50⌉·50 = 300.
    Project q = bay({section("K 400" + X + "400", Role::Column, shape::Rect{400, 400}),
                     section("B 250" + X + "550", Role::Beam, shape::Rect{250, 550})},
                    {0, 0, 0, 0, 1, 1, 1, 1});
    SizingFlags drift;
    drift.drift = true;
    grow_sizes(q, drift);
    EXPECT_EQ(q.sections[1].name, "B 300" + X + "600");
    EXPECT_EQ(q.sections[0].name, "K 550" + X + "550");  // max(400 + 50, ⌈0.9·600/50⌉·50 = 550)
}

TEST(SizingLoop, MergesColumnsThatEndEqualAndNeverResizesSteelOrUnusedSections) {
    // Both columns end at 500 × 500 (the beam target governs): the second merges into the first.
    Project p = bay({section("K 400" + X + "400", Role::Column, shape::Rect{400, 400}),
                     section("K 450" + X + "450", Role::Column, shape::Rect{450, 450}),
                     section("B 300" + X + "500", Role::Beam, shape::Rect{300, 500}),
                     section("WF 300" + X + "150", Role::Column, shape::IShape{300, 150, 6.5, 9}, 1),
                     section("B 300" + X + "700", Role::Beam, shape::Rect{300, 700})},
                    {0, 0, 1, 3, 2, 2, 2, 2});
    grow_sizes(p, beams_fail());
    ASSERT_EQ(p.sections.size(), 4u);
    EXPECT_EQ(p.sections[0].name, "K 500" + X + "500");
    EXPECT_EQ(p.frames[2].section, 0u);  // was the second column
    EXPECT_EQ(p.sections[1].name, "B 300" + X + "550");
    EXPECT_EQ(p.frames[4].section, 1u);
    EXPECT_EQ(p.sections[2].name, "WF 300" + X + "150");  // steel: never resized
    EXPECT_EQ(std::get<shape::IShape>(p.sections[2].shape).h, 300.0);
    EXPECT_EQ(p.frames[3].section, 2u);
    EXPECT_EQ(p.sections[3].name, "B 300" + X + "700");  // unused: neither grown nor the reference depth
    EXPECT_EQ(rect(p, 3).h, 700.0);

    // Equal names and shapes of different materials stay apart.
    Project q = bay({section("K 500" + X + "500", Role::Column, shape::Rect{500, 500}, 0),
                     section("K 500" + X + "500", Role::Column, shape::Rect{500, 500}, 1)},
                    {0, 1});
    merge_identical_sections(q);
    EXPECT_EQ(q.sections.size(), 2u);
}

TEST(SizingLoop, SentencesOfTheGeneratedBuilding) {
    // Everything passes in pass 1: the sizes are those of the run without the loop.
    Project plain = new_project();
    WizardParams off = building_with_sizing();
    off.refine_now = false;
    ASSERT_TRUE(generate_from_wizard(K::ConcreteBuilding, off, plain).ok());

    Script all_pass;
    Project p = new_project();
    const auto r = generate_from_wizard(K::ConcreteBuilding, building_with_sizing(), p, all_pass.check());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(ends_with(*r, k_pass_first)) << *r;
    EXPECT_EQ(all_pass.calls, 1);
    ASSERT_EQ(p.sections.size(), plain.sections.size());
    for (std::size_t s = 0; s < p.sections.size(); ++s) EXPECT_EQ(p.sections[s].name, plain.sections[s].name);

    // Only a slab fails once: the used slab types grow 10 mm, sections stay, the sentence says 1.
    SizingFlags slab;
    slab.slabs = true;
    Script slab_once{{slab}};
    Project q = new_project();
    const auto rs = generate_from_wizard(K::ConcreteBuilding, building_with_sizing(), q, slab_once.check());
    ASSERT_TRUE(rs.ok());
    EXPECT_TRUE(ends_with(*rs,
                          " Ukuran disesuaikan dari analisa (1 putaran): elemen, simpangan antar tingkat, "
                          "dan geser HBK lulus."))
        << *rs;
    const std::set<std::size_t> used = used_slab_types(q);
    ASSERT_FALSE(used.empty());
    for (std::size_t t : used) {
        EXPECT_EQ(q.slab_types[t].thickness_mm, plain.slab_types[t].thickness_mm + 10.0);
        EXPECT_EQ(q.slab_types[t].name, "Pelat " + shortest_decimal(plain.slab_types[t].thickness_mm + 10.0));
    }
    for (std::size_t s = 0; s < q.sections.size(); ++s) EXPECT_EQ(q.sections[s].name, plain.sections[s].name);

    // Beams fail in passes 1 to 3 and the analysis fails in pass 4: three growths stay.
    Script fails_in_4{{beams_fail(), beams_fail(), beams_fail(), std::nullopt}};
    Project f = new_project();
    const auto rf = generate_from_wizard(K::ConcreteBuilding, building_with_sizing(), f, fails_in_4.check());
    ASSERT_TRUE(rf.ok());
    EXPECT_TRUE(ends_with(*rf, k_failed)) << *rf;
    EXPECT_EQ(fails_in_4.calls, 4);
    const std::size_t beam = plain.frames.back().section;  // a roof-level beam of the plain run
    ASSERT_EQ(plain.sections[beam].role, Role::Beam);
    double deepest_plain = 0.0, deepest = 0.0;
    for (const PFrame& m : plain.frames)
        if (plain.sections[m.section].role == Role::Beam)
            if (const auto* s = std::get_if<shape::Rect>(&plain.sections[m.section].shape))
                deepest_plain = std::max(deepest_plain, s->h);
    for (const PFrame& m : f.frames)
        if (f.sections[m.section].role == Role::Beam)
            if (const auto* s = std::get_if<shape::Rect>(&f.sections[m.section].shape))
                deepest = std::max(deepest, s->h);
    EXPECT_EQ(deepest, deepest_plain + 150.0);

    // Failing in every pass: ten passes, then the sentence of the last one.
    std::vector<std::optional<SizingFlags>> always(12, beams_fail());
    Script never{always};
    Project n = new_project();
    const auto rn = generate_from_wizard(K::ConcreteBuilding, building_with_sizing(), n, never.check());
    ASSERT_TRUE(rn.ok());
    EXPECT_EQ(never.calls, 10);
    EXPECT_TRUE(ends_with(*rn, " Ukuran disesuaikan dari analisa (10 putaran); periksa hasil desain.")) << *rn;
}

// The loop grows the tie beams with the beams and renames their section: the summary names the
// section they have at the end.
TEST(SizingLoop, TheSummaryNamesTheTieBeamsAsSized) {
    WizardParams w = building_with_sizing();
    w.tie_beams = true;
    Script s{{beams_fail()}};
    Project p = new_project();
    const auto r = generate_from_wizard(K::ConcreteBuilding, w, p, s.check());
    ASSERT_TRUE(r.ok()) << r.error();
    std::optional<std::size_t> tie;
    for (std::size_t f = 0; f < p.frames.size() && !tie; ++f)
        if (p.joints[p.frames[f].i].pos.z == 0.0 && p.joints[p.frames[f].j].pos.z == 0.0) tie = f;
    ASSERT_TRUE(tie);
    const std::string now = p.sections[p.frames[*tie].section].name;
    EXPECT_TRUE(now.starts_with("B ")) << now;  // renamed by the loop
    EXPECT_NE(r->find(" Sloof " + now + " di antara kaki kolom"), std::string::npos) << *r;
}

TEST(SizingLoop, RunsOnlyForTheBuildingWithAutomaticSizesOnGenerate) {
    struct Case {
        K kind;
        bool refine_now, auto_sizes;
    };
    const Case cases[] = {
        {K::ConcreteBuilding, false, true},  // the preview and the start-up sample
        {K::ConcreteBuilding, true, false},  // sizes typed by the user
        {K::PlanarFrame, true, true},        // preliminary sizes only
        {K::SingleBeam, true, true},
    };
    for (const Case& c : cases) {
        WizardParams w = wizard_defaults_of(c.kind);
        w.refine_now = c.refine_now;
        w.auto_sizes = c.auto_sizes;
        Script s;
        Project p = new_project();
        ASSERT_TRUE(generate_from_wizard(c.kind, w, p, s.check()).ok());
        EXPECT_EQ(s.calls, 0) << int(c.kind);
    }
    // the plane frame still gets its preliminary sizes: span 6 → beam h = max(⌈6000/12⌉₅₀, 300) = 500,
    // b = 250; column max(⌈√Ag⌉₅₀, 300, 250 + 100) = 350 raised for the new project's special
    // moment frame (db 19) to max(⌈20·19⌉₅₀ = 400, ⌈0.9·500⌉₅₀ = 450) = 450
    WizardParams w = wizard_defaults_of(K::PlanarFrame);
    w.refine_now = true;
    Project p = new_project();
    ASSERT_TRUE(generate_from_wizard(K::PlanarFrame, w, p).ok());
    const auto has = [&](const std::string& name) {
        return std::any_of(p.sections.begin(), p.sections.end(), [&](const FrameSection& s) { return s.name == name; });
    };
    EXPECT_TRUE(has("B 250" + X + "500"));
    EXPECT_TRUE(has("K 450" + X + "450"));
    // The house is sized like the building.
    Script house;
    Project h = new_project();
    WizardParams hw = wizard_defaults_of(K::TypicalHouse);
    hw.refine_now = true;
    ASSERT_TRUE(generate_from_wizard(K::TypicalHouse, hw, h, house.check()).ok());
    EXPECT_EQ(house.calls, 1);
}

TEST(SizingLoop, RealRunOfTheDefaultBuildingEndsWithASentenceAndPassesWhenItSaysSo) {
    Project p = new_project();
    const auto r = generate_from_wizard(K::ConcreteBuilding, building_with_sizing(), p);
    ASSERT_TRUE(r.ok()) << r.error();
    const bool passed = ends_with(*r, k_pass_first) || r->find("putaran): elemen") != std::string::npos;
    const bool gave_up = r->find("putaran); periksa hasil desain.") != std::string::npos || ends_with(*r, k_failed);
    ASSERT_TRUE(passed || gave_up) << *r;
    if (!passed) return;
    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok());
    const std::optional<SizingFlags> f = analyse_and_design(p);
    ASSERT_TRUE(f.has_value());
    EXPECT_FALSE(f->any()) << *r;
    const DesignResults d = run_design(p, *out);
    ASSERT_EQ(d.ratios.size(), p.frames.size());
    for (std::size_t m = 0; m < d.ratios.size(); ++m)
        if (!std::isnan(d.ratios[m])) EXPECT_LE(d.ratios[m], 1.0) << "member " << m;
    for (const SlabDesign& s : d.slabs) EXPECT_LE(s.ratio, 1.0) << "area " << s.area;
}
