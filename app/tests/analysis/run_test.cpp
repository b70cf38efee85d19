// The analysis run of the build module: seismic and spectral cases, combination terms, the build
// and solve with its re-runs, pattern and notional loads, torsional amplification.
#include "analysis/build.hpp"
#include "analysis/combo_rebuild.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixtures/project_fixture.hpp"
#include "fixtures/run_building.hpp"
#include "project/edits.hpp"
#include "project/types.hpp"

using namespace tavik;
using namespace tavik::fixture;

namespace {

constexpr double kG = 9.80665;

// Concrete fc' 25 MPa (the builder makes E = 4700√25 MPa and 24 kN/m³), columns 400 × 400 (0),
// beams 300 × 500 (1), a 120 mm slab type; no modal mass source.
Project base_project() {
    Project p;
    p.materials.push_back({"K25", MaterialKind::Concrete, 0, 0, 0, 25000, 0, false});
    p.sections.push_back(rect_section("K 400", 400, 400));
    p.sections.push_back(rect_section("B 300×500", 300, 500));
    SlabType st;
    st.name = "S120";
    st.thickness_mm = 120;
    p.slab_types.push_back(st);
    p.modal.mass_cases.clear();
    return p;
}

// nx × ny bays of lx × ly m, storeys of h m, fixed bases; joint (ix, iy, s) is at
// s·(nx + 1)(ny + 1) + iy·(nx + 1) + ix.
Project frame_building(int nx, int ny, int storeys, double lx, double ly, double h) {
    Project p = base_project();
    for (int s = 0; s <= storeys; ++s)
        for (int iy = 0; iy <= ny; ++iy)
            for (int ix = 0; ix <= nx; ++ix) joint(p, ix * lx, iy * ly, s * h, s == 0);
    const auto at = [&](int ix, int iy, int s) { return std::size_t(s * (nx + 1) * (ny + 1) + iy * (nx + 1) + ix); };
    for (int s = 1; s <= storeys; ++s)
        for (int iy = 0; iy <= ny; ++iy)
            for (int ix = 0; ix <= nx; ++ix) {
                frame(p, at(ix, iy, s - 1), at(ix, iy, s), 0);
                if (ix < nx) frame(p, at(ix, iy, s), at(ix + 1, iy, s), 1);
                if (iy < ny) frame(p, at(ix, iy, s), at(ix, iy + 1, s), 1);
            }
    return p;
}

// A fixed 3 m cantilever column with 10 kN along X at its top in case "D".
Project cantilever() {
    Project p = base_project();
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 3);
    frame(p, 0, 1, 0);
    add_case(p, "D", CaseKind::Dead);
    p.cases[0].joint_loads.push_back({1, {10, 0, 0, 0, 0, 0}});
    return p;
}

PCombo combo(const std::string& name, ComboType kind, std::vector<ComboTermFactor> terms) {
    PCombo c;
    c.name = name;
    c.kind = kind;
    c.terms = std::move(terms);
    return c;
}
ComboTermFactor case_term(const std::string& n, double f) { return {combo_term::Case{n}, f}; }
ComboTermFactor combo_ref(const std::string& n, double f) { return {combo_term::Combo{n}, f}; }
ComboTermFactor spectral_term(const std::string& n, double f) { return {combo_term::Spectral{n}, f}; }

std::vector<std::string> case_names(const fea::FeModel& m, std::size_t from) {
    std::vector<std::string> out;
    for (std::size_t k = from; k < m.cases.size(); ++k) out.push_back(m.cases[k].name);
    return out;
}

const fea::FeCase* model_case(const fea::FeModel& m, const std::string& name) {
    for (const auto& c : m.cases)
        if (c.name == name) return &c;
    return nullptr;
}

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

fea::FeModel built(const Project& p) {
    std::vector<std::string> w;
    auto m = build_fe_model(p, w);
    EXPECT_TRUE(m.ok()) << (m.ok() ? "" : m.error());
    return m.ok() ? std::move(*m) : fea::FeModel{};
}

}  // namespace

// --- refusals ------------------------------------------------------------------------------------

TEST(BuildRun, ProjectWithoutMembersIsRefused) {
    Project p = base_project();
    const std::size_t a = joint(p, 0, 0, 0), b = joint(p, 4, 0, 0), c = joint(p, 4, 4, 0);
    PArea ar;
    ar.joints = {a, b, c};
    ar.shell = true;
    p.areas.push_back(ar);
    const auto one = build_and_solve(p, {});
    ASSERT_FALSE(one.ok());
    EXPECT_EQ(one.error().text, "Model belum memiliki elemen.");
    EXPECT_EQ(one.error().kind, RunFailure::Refused);
    const auto run = run_analysis(p);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().text, "Model belum memiliki elemen.");
}

TEST(BuildRun, ValuesThatAreNotFiniteAreAFailure) {
    // 1e308 kN along X at the top of the 3 m cantilever: its base moment, 3e308 kN·m, is more
    // than a double holds
    Project p = cantilever();
    p.cases[0].joint_loads[0].values[0] = 1e308;
    const auto run = run_analysis(p);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().kind, RunFailure::NotFinite);
    EXPECT_EQ(run.error().result_set, "D");
    p.cases[0].joint_loads[0].values[0] = 1e300;  // large, yet every value finite
    EXPECT_TRUE(run_analysis(p).ok());
}

// A failed run says why in the screen language: the reasons the solver's words hold, read from its
// error and the model it was given.
TEST(BuildRun, FailuresSayTheirReasonInWords) {
    struct Case {
        const char* name;
        std::function<void(Project&)> edit;
        const char* id;
        const char* en;
    };
    const Case cases[] = {
        {"a load that is not a number", [](Project& p) { p.cases[0].joint_loads[0].values[2] = std::nan(""); },
         "Beban kasus \"D\" tidak berhingga (NaN atau ∞). Periksa besaran beban dan faktor berat sendiri.",
         "The loads of case \"D\" are not finite (NaN or ∞). Check the load magnitudes and the self-weight factor."},
        {"a spectrum on a model without mass",
         [](Project& p) {
             p.seismic.enabled = p.seismic.response_spectrum = true;
             p.seismic.accidental = false;
             p.modal.self_mass = false;
         },
         "Analisa ragam gagal: model tidak memiliki massa. Periksa sumber massa (kasus dan faktornya) dan berat jenis "
         "material.",
         "The modal analysis failed: the model has no mass. Check the mass source (its cases and factors) and the unit "
         "weights of the materials."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = cantilever();
        c.edit(p);
        const auto run = run_analysis(p);
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.error().kind, RunFailure::Failed) << run.error().text;
        EXPECT_EQ(run_failure_text(run.error(), Lang::Id), c.id);
        EXPECT_EQ(run_failure_text(run.error(), Lang::En), c.en);
    }
    // a failure the words do not explain keeps the general text
    RunError other(fea::AnalysisError::invalid_model({"settings.stations must be ≥ 2"}));
    EXPECT_EQ(run_failure_text(other, Lang::En),
              "The solver could not solve the analysis model; the details are in the log.");
    // the other kinds as the screen has them
    RunError unstable(RunFailure::Unstable, "structure is unstable");
    unstable.joints = {2, 4};
    EXPECT_EQ(
        run_failure_text(unstable, Lang::Id),
        "Struktur tidak stabil: tidak ada kekakuan pada joint 3, 5 (mekanisme). Periksa tumpuan dan pelepasan ujung "
        "batang.");
    RunError refused("Model belum memiliki elemen.");
    EXPECT_EQ(run_failure_text(refused, Lang::En), "Model belum memiliki elemen.");
}

// Loads on joints that nothing reaches or holds fail the run before any factorisation, every such
// joint counted and the first ten named; held joints, joints on springs and free joints without a
// load are not among them (the solver holds an unloaded one).
TEST(BuildRun, LoadsWithoutStiffnessFailBeforeAnySolve) {
    Project p = cantilever();
    p.seismic.enabled = true;  // its periods would factorise first
    const std::size_t first = p.joints.size();
    const auto load = [&](std::size_t joint, std::size_t component) {
        JointLoad l{joint, {}};
        l.values[component] = 10.0;
        p.cases[0].joint_loads.push_back(l);
    };
    for (int k = 0; k < 25; ++k) {
        p.joints.push_back(PJoint{.pos = {10.0 + k, 0.0, 0.0}});
        load(p.joints.size() - 1, 2);
    }
    p.joints.push_back(PJoint{.pos = {0.0, 9.0, 0.0}, .restraint = {true, true, true, true, true, true}});
    load(p.joints.size() - 1, 2);
    PJoint sprung{.pos = {0.0, 8.0, 0.0}};
    sprung.spring = {1, 1, 1, 1, 1, 1};
    p.joints.push_back(sprung);
    load(p.joints.size() - 1, 2);
    p.joints.push_back(PJoint{.pos = {0.0, 7.0, 0.0}, .restraint = {true, true, true, false, false, false}});
    load(p.joints.size() - 1, 3);                        // a moment on a pin that nothing else holds
    p.joints.push_back(PJoint{.pos = {0.0, 6.0, 0.0}});  // free, unloaded
    RunStats stats;
    const auto run = run_analysis(p, &stats);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().kind, RunFailure::Unstable);
    EXPECT_EQ(run.error().joints.size(), 26u);
    EXPECT_EQ(run.error().joints.front(), first);
    EXPECT_EQ(run.error().joints.back(), first + 27);  // the pin
    EXPECT_EQ(stats.factorisations, 0u);
    std::string named;
    for (std::size_t k = 1; k <= 10; ++k) named += (k > 1 ? ", " : "") + std::to_string(first + k);
    EXPECT_EQ(run_failure_text(run.error(), Lang::Id),
              "Struktur tidak stabil: tidak ada kekakuan pada joint " + named +
                  " … (26 joint) (mekanisme). Periksa tumpuan dan pelepasan ujung batang.");
    // without those loads the free joints are held and the run goes through
    p.cases[0].joint_loads.resize(p.cases[0].joint_loads.size() - 28);
    p.seismic.enabled = false;
    EXPECT_TRUE(run_analysis(p).ok());
}

// A joint that no member or area reaches and nothing loads changes nothing: it is no part of the
// outline the wind is taken on, takes no share of the wind or of the notional loads, and the run
// gives what it gives without it.
TEST(BuildRun, AnUnconnectedJointChangesNothing) {
    Project base = fixture::run_building(1, 1, 3.0);
    base.design.steel_dam = true;  // notional loads on the storeys' free joints
    base.seismic.enabled = false;
    const auto before = run_analysis(base);
    ASSERT_TRUE(before.ok()) << before.error().text;
    ASSERT_FALSE(before->wind_levels.empty());
    struct Case {
        const char* name;
        Vec3 at;
    };
    const Case cases[] = {
        {"beyond the plan at the base", {50.0, 40.0, 0.0}},
        {"beyond the plan at the roof", {-30.0, 20.0, 3.5}},
        {"inside the plan at the roof", {1.0, 1.3, 3.5}},
        {"below the base", {2.0, 2.0, -10.0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = base;
        p.joints.push_back(PJoint{.pos = c.at});
        const auto after = run_analysis(p);
        if (!after.ok()) {
            ADD_FAILURE() << after.error().text;
            continue;
        }
        ASSERT_EQ(after->wind_levels.size(), before->wind_levels.size());
        for (std::size_t k = 0; k < before->wind_levels.size(); ++k) {
            EXPECT_EQ(after->wind_levels[k].z, before->wind_levels[k].z);
            EXPECT_NEAR(after->wind_levels[k].force, before->wind_levels[k].force,
                        1e-9 * std::abs(before->wind_levels[k].force));
        }
        const auto& sets_before = before->analysis_results.sets;
        const auto& sets_after = after->analysis_results.sets;
        ASSERT_EQ(sets_after.size(), sets_before.size());
        for (std::size_t s = 0; s < sets_before.size(); ++s) {
            const auto& u0 = sets_before[s].min.displacements;
            const auto& u1 = sets_after[s].min.displacements;
            ASSERT_GE(u1.size(), u0.size());
            for (std::size_t j = 0; j < base.joints.size(); ++j)
                for (std::size_t k = 0; k < 6; ++k)
                    EXPECT_NEAR(u1[j][k], u0[j][k], 1e-9 + 1e-7 * std::abs(u0[j][k])) << sets_before[s].name;
        }
    }
}

// `p` with a joint nothing reaches put in at index `at`, every reference to a later joint moved up
// one.
static Project with_joint_at(Project p, std::size_t at, const PJoint& joint) {
    const auto shift = [at](std::size_t& k) {
        if (k >= at) ++k;
    };
    p.joints.insert(p.joints.begin() + std::ptrdiff_t(at), joint);
    for (PFrame& f : p.frames) {
        shift(f.i);
        shift(f.j);
    }
    for (PArea& a : p.areas)
        for (std::size_t& k : a.joints) shift(k);
    for (PCase& c : p.cases)
        for (JointLoad& l : c.joint_loads) shift(l.joint);
    for (Group& g : p.groups) {
        IndexSet moved;
        for (std::size_t k : g.joints) moved.insert(k >= at ? k + 1 : k);
        g.joints = std::move(moved);
    }
    return p;
}

// A joint no element reaches, first, between or last in the list, free or held, takes no equation:
// every displacement, reaction, member and shell force of every result set (cases, modes,
// spectral cases, combinations) is that of the building without it, bit for bit, and it reads
// zero. A load on it fails the run before any factorisation, naming it.
TEST(BuildRun, AnUnconnectedJointTakesNoEquation) {
    const Project base = run_building(1, 1, 3.0);
    const auto before = run_analysis(base);
    ASSERT_TRUE(before.ok()) << before.error().text;
    const std::size_t n = base.joints.size();
    struct Case {
        const char* name;
        std::size_t at;
        std::array<bool, 6> restraint;
    };
    const Case cases[] = {
        {"first", 0, {}},
        {"between", n / 2, {}},
        {"last", n, {}},
        {"a fixed support, first", 0, {true, true, true, true, true, true}},
        {"a pin, between", n / 2, {true, true, true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Project p = with_joint_at(base, c.at, PJoint{.pos = {40.0, -25.0, 0.0}, .restraint = c.restraint});
        {  // the same building: the program's own removal of free joints gives it back
            Project purged = p;
            ASSERT_EQ(purge_free_joints(purged), 1u);
            ASSERT_EQ(purged.joints.size(), n);
            for (std::size_t k = 0; k < n; ++k) {
                ASSERT_EQ(purged.joints[k].pos.x, base.joints[k].pos.x);
                ASSERT_EQ(purged.joints[k].pos.y, base.joints[k].pos.y);
                ASSERT_EQ(purged.joints[k].pos.z, base.joints[k].pos.z);
            }
            for (std::size_t k = 0; k < base.frames.size(); ++k) {
                ASSERT_EQ(purged.frames[k].i, base.frames[k].i);
                ASSERT_EQ(purged.frames[k].j, base.frames[k].j);
            }
        }
        RunStats st;
        const auto after = run_analysis(p, &st);
        ASSERT_TRUE(after.ok()) << after.error().text;
        EXPECT_EQ(after->analysis_results.stats.equations, before->analysis_results.stats.equations);
        EXPECT_EQ(after->model.joints.size(), before->model.joints.size() + 1);
        const auto old_index = [&](std::size_t k) { return k < c.at ? k : k - 1; };  // k ≠ c.at
        const auto& sets0 = before->analysis_results.sets;
        const auto& sets1 = after->analysis_results.sets;
        ASSERT_EQ(sets1.size(), sets0.size());
        for (std::size_t s = 0; s < sets0.size(); ++s) {
            SCOPED_TRACE(sets0[s].name);
            ASSERT_EQ(sets1[s].name, sets0[s].name);
            const fea::Results* bounds0[] = {&sets0[s].min, &sets0[s].max};
            const fea::Results* bounds1[] = {&sets1[s].min, &sets1[s].max};
            for (int b = 0; b < 2; ++b) {
                const fea::Results& r0 = *bounds0[b];
                const fea::Results& r1 = *bounds1[b];
                EXPECT_EQ(r1.member_forces, r0.member_forces);
                EXPECT_EQ(r1.shell_forces, r0.shell_forces);
                EXPECT_EQ(r1.totals, r0.totals);
                ASSERT_EQ(r1.displacements.size(), r0.displacements.empty() ? 0 : r0.displacements.size() + 1);
                ASSERT_EQ(r1.reactions.size(), r0.reactions.empty() ? 0 : r0.reactions.size() + 1);
                for (std::size_t k = 0; k < r1.displacements.size(); ++k) {
                    if (k == c.at) {
                        EXPECT_EQ(r1.displacements[k], fea::Six{});
                        EXPECT_EQ(r1.reactions[k], fea::Six{});
                        continue;
                    }
                    EXPECT_EQ(r1.displacements[k], r0.displacements[old_index(k)]) << "joint " << k;
                    EXPECT_EQ(r1.reactions[k], r0.reactions[old_index(k)]) << "joint " << k;
                }
            }
        }
    }

    // a load on it: the run fails before any factorisation and names it, in either language
    Project loaded = with_joint_at(base, n / 2, PJoint{.pos = {40.0, -25.0, 0.0}});
    loaded.cases[0].joint_loads.push_back({n / 2, {0, 0, -5.0, 0, 0, 0}});
    RunStats st;
    const auto run = run_analysis(loaded, &st);
    ASSERT_FALSE(run.ok());
    EXPECT_EQ(run.error().kind, RunFailure::Unstable);
    EXPECT_EQ(run.error().joints, std::vector<std::size_t>{n / 2});
    EXPECT_EQ(st.factorisations, 0u);
    const std::string number = std::to_string(n / 2 + 1);
    EXPECT_EQ(run_failure_text(run.error(), Lang::Id), "Struktur tidak stabil: tidak ada kekakuan pada joint " +
                                                           number +
                                                           " (mekanisme). Periksa tumpuan dan pelepasan ujung batang.");
    EXPECT_EQ(run_failure_text(run.error(), Lang::En),
              "Unstable structure: no stiffness at joint " + number +
                  " (a mechanism). Check the supports and the member end releases.");
}

// A mechanism names the first ten joints without stiffness and counts them all, in the screen's
// language: twelve loose members beside a cantilever, none held, none loaded.
TEST(BuildRun, AMechanismNamesItsFirstJointsAndCountsThem) {
    Project p = cantilever();
    for (int k = 0; k < 12; ++k) {
        const std::size_t a = p.joints.size();
        joint(p, 10.0 + 3.0 * k, 0, 0);
        joint(p, 11.0 + 3.0 * k, 0, 0);
        frame(p, a, a + 1, 0);
    }
    const auto run = run_analysis(p);
    ASSERT_FALSE(run.ok());
    ASSERT_EQ(run.error().kind, RunFailure::Unstable);
    const std::vector<std::size_t>& named = run.error().joints;
    // every loose member among them, the cantilever not
    for (int k = 0; k < 12; ++k) {
        const std::size_t a = 2 + 2 * std::size_t(k);
        EXPECT_TRUE(std::find(named.begin(), named.end(), a) != named.end() ||
                    std::find(named.begin(), named.end(), a + 1) != named.end())
            << "member " << k;
    }
    EXPECT_TRUE(std::find(named.begin(), named.end(), std::size_t(1)) == named.end());
    ASSERT_GT(named.size(), 10u);
    std::string first;
    for (std::size_t k = 0; k < 10; ++k) first += (k ? ", " : "") + std::to_string(named[k] + 1);
    const std::string count = " … (" + std::to_string(named.size()) + " joint)";
    EXPECT_EQ(run_failure_text(run.error(), Lang::Id), "Struktur tidak stabil: tidak ada kekakuan pada joint " + first +
                                                           count +
                                                           " (mekanisme). Periksa tumpuan dan pelepasan ujung batang.");
    EXPECT_EQ(run_failure_text(run.error(), Lang::En),
              "Unstable structure: no stiffness at joints " + first + count +
                  " (a mechanism). Check the supports and the member end releases.");
}

// --- combination terms ---------------------------------------------------------------------------

TEST(BuildRun, CombinationTermsResolveByNameInDependencyOrder) {
    using K = fea::TermSource::Kind;
    struct Term {
        K kind;
        std::size_t index;
        double factor;
    };
    struct Expected {
        const char* name;
        std::vector<Term> terms;
    };
    struct Row {
        const char* name;
        std::vector<PCombo> combos;
        std::vector<Expected> model;  // model combinations in order
        std::vector<std::string> warnings;
    };
    const ComboType L = ComboType::Linear, E = ComboType::Envelope;
    const Row rows[] = {
        {"earlier references",
         {combo("C1", L, {case_term("D", 1.4)}), combo("C2", L, {case_term("D", 1.2), case_term("L", 1.6)}),
          combo("ENV", E, {combo_ref("C1", 1), combo_ref("C2", 1)})},
         {{"C1", {{K::Case, 0, 1.4}}},
          {"C2", {{K::Case, 0, 1.2}, {K::Case, 1, 1.6}}},
          {"ENV", {{K::Combo, 0, 1}, {K::Combo, 1, 1}}}},
         {}},
        {"an envelope listed before what it names",
         {combo("ENV", E, {combo_ref("C1", 1), combo_ref("C2", 1)}), combo("C1", L, {case_term("D", 1.4)}),
          combo("C2", L, {case_term("L", 1.6)})},
         {{"C1", {{K::Case, 0, 1.4}}}, {"C2", {{K::Case, 1, 1.6}}}, {"ENV", {{K::Combo, 0, 1}, {K::Combo, 1, 1}}}},
         {}},
        {"a dangling combination is one warning; what names it keeps its other terms",
         {combo("X", L, {case_term("GONE", 1), case_term("ALSO GONE", 2)}),
          combo("ENVELOPE", E, {combo_ref("X", 1), combo_ref("C1", 1)}), combo("C1", L, {case_term("D", 1)})},
         {{"C1", {{K::Case, 0, 1}}}, {"ENVELOPE", {{K::Combo, 0, 1}}}},
         {"Kombinasi 'X' tidak memiliki suku yang valid",
          "Kombinasi 'ENVELOPE': suku 'X' tidak memiliki suku yang valid, diabaikan"}},
        {"one missing case term",
         {combo("C", L, {case_term("D", 1.2), case_term("LL", 1.6)})},
         {{"C", {{K::Case, 0, 1.2}}}},
         {"Kombinasi 'C': suku 'LL' tidak ditemukan, diabaikan"}},
        {"a missing combination term",
         {combo("C", L, {case_term("D", 1.0), combo_ref("NOPE", 2.0)})},
         {{"C", {{K::Case, 0, 1.0}}}},
         {"Kombinasi 'C': suku 'NOPE' tidak ditemukan, diabaikan"}},
        {"a cycle loses only the term that closes it",
         {combo("A", L, {case_term("D", 1), combo_ref("B", 2)}), combo("B", L, {case_term("L", 1), combo_ref("A", 3)})},
         {{"B", {{K::Case, 1, 1}}}, {"A", {{K::Case, 0, 1}, {K::Combo, 0, 2}}}},
         {"Kombinasi 'B': suku 'A' membentuk acuan melingkar, diabaikan"}},
        {"a combination naming itself",
         {combo("S", L, {case_term("D", 1), combo_ref("S", 1)})},
         {{"S", {{K::Case, 0, 1}}}},
         {"Kombinasi 'S': suku 'S' membentuk acuan melingkar, diabaikan"}},
        {"spectral terms and the kind",
         {combo("R", ComboType::Srss, {spectral_term("RSX", 1), spectral_term("RSY", 1), case_term("RSX", 1)})},
         {{"R", {{K::Spectral, 0, 1}}}},
         {"Kombinasi 'R': suku 'RSY' tidak ditemukan, diabaikan",
          "Kombinasi 'R': suku 'RSX' tidak ditemukan, diabaikan"}},
        {"no terms at all", {combo("EMPTY", L, {})}, {}, {"Kombinasi 'EMPTY' tidak memiliki suku yang valid"}},
        {"a repeated name resolves to the first",
         {combo("C", L, {case_term("D", 1)}), combo("C", L, {case_term("L", 1)}), combo("Z", L, {combo_ref("C", 5)})},
         {{"C", {{K::Case, 0, 1}}}, {"C", {{K::Case, 1, 1}}}, {"Z", {{K::Combo, 0, 5}}}},
         {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project();
        p.combos = r.combos;
        fea::FeModel m;
        m.cases.push_back({"D", {}, {}, {}, 1.0, CaseKind::Dead});
        m.cases.push_back({"L", {}, {}, {}, 0.0, CaseKind::Live});
        m.spectral.push_back({"RSX", {}, 1.0, 0.05, false, 0});
        std::vector<std::string> warnings{"before"};
        resolve_combinations(p, m, warnings);
        std::vector<std::string> expected_warnings{"before"};
        expected_warnings.insert(expected_warnings.end(), r.warnings.begin(), r.warnings.end());
        EXPECT_EQ(warnings, expected_warnings);
        ASSERT_EQ(m.combos.size(), r.model.size());
        for (std::size_t k = 0; k < r.model.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_EQ(m.combos[k].name, r.model[k].name);
            ASSERT_EQ(m.combos[k].terms.size(), r.model[k].terms.size());
            for (std::size_t t = 0; t < r.model[k].terms.size(); ++t) {
                EXPECT_EQ(m.combos[k].terms[t].first.kind, r.model[k].terms[t].kind);
                EXPECT_EQ(m.combos[k].terms[t].first.index, r.model[k].terms[t].index);
                EXPECT_EQ(m.combos[k].terms[t].second, r.model[k].terms[t].factor);
            }
        }
        // every combination term points to an earlier model combination
        for (std::size_t k = 0; k < m.combos.size(); ++k)
            for (const auto& [src, f] : m.combos[k].terms)
                if (src.kind == K::Combo) {
                    EXPECT_LT(src.index, k);
                }
        // the project's own kinds are carried over
        for (const auto& mc : m.combos)
            for (const auto& pc : r.combos)
                if (pc.name == mc.name) {
                    EXPECT_EQ(mc.kind, pc.kind);
                    break;
                }
    }
}

TEST(BuildRun, LongChainOfCombinationsResolves) {
    // combination k names combination k + 1; the last names the case: deeper than a call stack
    // should be asked to go
    constexpr std::size_t n = 20000;
    Project p = base_project();
    for (std::size_t k = 0; k < n; ++k)
        p.combos.push_back(combo("C" + std::to_string(k), ComboType::Linear,
                                 {k + 1 < n ? combo_ref("C" + std::to_string(k + 1), 1) : case_term("D", 1)}));
    fea::FeModel m;
    m.cases.push_back({"D", {}, {}, {}, 1.0, CaseKind::Dead});
    std::vector<std::string> warnings;
    resolve_combinations(p, m, warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(m.combos.size(), n);
    EXPECT_EQ(m.combos.front().name, "C" + std::to_string(n - 1));
    EXPECT_EQ(m.combos.back().name, "C0");
    EXPECT_EQ(m.combos.back().terms[0].first, fea::TermSource::combo_term(n - 2));
}

TEST(BuildRun, CombinationNamingALaterOneIsAnalysed) {
    // TWICE = 2 × C15, listed before C15 = 1.5 D: the tip moves 3 × what D gives it
    Project p = cantilever();
    p.combos.push_back(combo("TWICE", ComboType::Linear, {combo_ref("C15", 2.0)}));
    p.combos.push_back(combo("C15", ComboType::Linear, {case_term("D", 1.5)}));
    const auto out = build_and_solve(p, {});
    ASSERT_TRUE(out.ok()) << out.error();
    const auto* d = fea::find_result(out->analysis_results, "D");
    const auto* twice = fea::find_result(out->analysis_results, "TWICE");
    ASSERT_NE(d, nullptr);
    ASSERT_NE(twice, nullptr);
    EXPECT_GT(fea::upper(*d).displacements[1][0], 0.0);
    EXPECT_NEAR(fea::upper(*twice).displacements[1][0], 3.0 * fea::upper(*d).displacements[1][0], 1e-12);
    EXPECT_EQ(out->model.combos.size(), 2u);
}

// --- seismic and spectral cases ------------------------------------------------------------------

TEST(BuildRun, SeismicCasesFollowTheSwitches) {
    struct Row {
        const char* name;
        bool enabled, dir_x, dir_y, accidental, spectrum;
        std::size_t modes;
        std::vector<std::string> cases;  // appended to the project's
        std::string elf;                 // direction letters
        std::vector<std::string> spectral;
        std::size_t final_modes;
    };
    const Row rows[] = {
        {"seismic off", false, true, true, true, true, 12, {}, "", {}, 12},
        {"X only with eccentricity", true, true, false, true, false, 12, {"EX(+e)", "EX(-e)", "EX"}, "X", {}, 12},
        {"both with spectrum",
         true,
         true,
         true,
         true,
         true,
         12,
         {"TX(torsi)", "EX(+e)", "EX(-e)", "EX", "TY(torsi)", "EY(+e)", "EY(-e)", "EY"},
         "XY",
         {"RSX", "RSY"},
         12},
        {"no accidental torsion", true, true, true, false, false, 12, {"EX", "EY"}, "XY", {}, 12},
        {"Y only, spectrum, no modes", true, false, true, false, true, 0, {"EY"}, "Y", {"RSY"}, 12},
        {"both directions off", true, false, false, true, true, 0, {}, "", {}, 12},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = frame_building(1, 1, 2, 6, 5, 3.5);
        add_case(p, "D", CaseKind::Dead, 1.0);
        p.seismic.enabled = r.enabled;
        p.seismic.dir_x = r.dir_x;
        p.seismic.dir_y = r.dir_y;
        p.seismic.accidental = r.accidental;
        p.seismic.response_spectrum = r.spectrum;
        p.modal.modes = r.modes;
        fea::FeModel m = built(p);
        const auto elf = add_seismic_cases(p, m, {});
        ASSERT_TRUE(elf.ok()) << elf.error();
        EXPECT_EQ(case_names(m, 1), r.cases);
        std::string letters;
        for (const auto& [d, e] : elf->elf) letters += d;
        EXPECT_EQ(letters, r.elf);
        std::vector<std::string> spectral;
        for (const auto& s : m.spectral) spectral.push_back(s.name);
        EXPECT_EQ(spectral, r.spectral);
        EXPECT_EQ(m.settings.modes, r.final_modes);
        for (const auto& c : m.cases)
            if (c.name != "D") {
                EXPECT_EQ(c.kind, CaseKind::Quake) << c.name;
                EXPECT_EQ(c.self_weight, 0.0) << c.name;
            }
        // without modes the lateral forces use the approximate period
        for (const auto& [d, e] : elf->elf) EXPECT_EQ(e.period.has_value(), r.modes > 0);
    }
}

TEST(BuildRun, SpectralCasesCarryTheDesignSpectrumAndScale) {
    // site SD, Ss 0.6, S1 0.3 (SNI 1726 Tables 6 and 7): Fa = 1.32, Fv = 2.0, SDS = 2/3·0.792 =
    // 0.528, SD1 = 2/3·0.6 = 0.4; Sa(0) = 0.4 SDS; scale Ie·g/R
    struct Row {
        RiskCategory risk;
        double ie;
    };
    for (const Row r : {Row{RiskCategory::II, 1.0}, Row{RiskCategory::IV, 1.5}}) {
        SCOPED_TRACE(r.ie);
        Project p = frame_building(1, 1, 1, 6, 5, 3.5);
        p.seismic.enabled = true;
        p.seismic.response_spectrum = true;
        p.seismic.input.risk = r.risk;
        fea::FeModel m = built(p);
        ASSERT_TRUE(add_seismic_cases(p, m, {}).ok());
        ASSERT_EQ(m.spectral.size(), 2u);
        for (std::uint8_t d = 0; d < 2; ++d) {
            const fea::SpectralCase& sc = m.spectral[d];
            EXPECT_EQ(sc.dir, d);
            EXPECT_NEAR(sc.scale, r.ie * kG / 8.0, 1e-12);
            EXPECT_EQ(sc.damping, 0.05);
            EXPECT_FALSE(sc.srss);
            ASSERT_FALSE(sc.points.empty());
            EXPECT_NEAR(sc.points.front().first, 0.0, 1e-12);
            EXPECT_NEAR(sc.points.front().second, 0.4 * 0.528, 1e-9);
            EXPECT_NEAR(sc.points.back().first, 6.0, 1e-9);
            EXPECT_NEAR(sc.points.back().second, 0.4 / 6.0, 1e-9);  // SD1/T below TL = 20 s
            EXPECT_NEAR(fea::spectral_acceleration(sc.points, 0.5), 0.528, 1e-9);
        }
    }
}

TEST(BuildRun, ResponseModificationFactorMustBePositive) {
    // Cs = SDS/(R/Ie) and the spectral scale Ie·g/R: R of 0, below 0 or not a number is refused
    for (const double r : {0.0, -8.0, std::nan(""), std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(r);
        Project p = frame_building(1, 1, 1, 6, 5, 3.5);
        p.seismic.enabled = true;
        p.seismic.response_spectrum = true;
        p.seismic.input.r = r;
        fea::FeModel m = built(p);
        const auto elf = add_seismic_cases(p, m, {});
        ASSERT_FALSE(elf.ok());
        EXPECT_NE(elf.error().text.find("Faktor modifikasi respons R"), std::string::npos);
        EXPECT_EQ(elf.error().kind, RunFailure::Refused);
        const auto run = run_analysis(p);
        ASSERT_FALSE(run.ok());
        EXPECT_EQ(run.error().text, elf.error().text);
    }
}

TEST(BuildRun, ElfPeriodIsThatOfTheModeMovingMostMass) {
    Project p = frame_building(2, 1, 2, 6, 5, 3.5);
    p.sections[0].shape = shape::Rect{300, 600};  // unequal stiffness in X and Y
    p.seismic.enabled = true;
    p.seismic.accidental = false;
    fea::FeModel m = built(p);
    const auto modes = fea::analyze(m);
    ASSERT_TRUE(modes.ok());
    ASSERT_TRUE(modes->modal);
    double t[2] = {0, 0}, best[2] = {0, 0};
    for (std::size_t k = 0; k < modes->modal->periods.size(); ++k)
        for (int d = 0; d < 2; ++d)
            if (modes->modal->mass_ratios[k][d] > best[d]) {
                best[d] = modes->modal->mass_ratios[k][d];
                t[d] = modes->modal->periods[k];
            }
    const auto elf = add_seismic_cases(p, m, {});
    ASSERT_TRUE(elf.ok());
    ASSERT_EQ(elf->elf.size(), 2u);
    for (int d = 0; d < 2; ++d) {
        ASSERT_TRUE(elf->elf[d].second.period);
        EXPECT_NEAR(*elf->elf[d].second.period, t[d], 1e-9 * t[d]);
    }
    EXPECT_NE(t[0], t[1]);
}

TEST(BuildRun, UserCaseNamedEXIsTakenOverWithoutItsGravity) {
    // a user "EX" with self weight, joint, member and slab loads: the seismic step leaves it only
    // the lateral forces, so its reactions hold no vertical force
    Project p = frame_building(1, 1, 1, 6, 5, 3.5);
    PArea slab;
    slab.joints = {4, 5, 7, 6};
    slab.shell = true;
    slab.diaphragm = true;
    p.areas.push_back(slab);
    p.design.mesh_size = 3.0;
    const std::size_t ex = add_case(p, "EX", CaseKind::Other, 1.0);
    p.cases[ex].joint_loads.push_back({4, {0, 0, -50, 0, 0, 0}});
    p.cases[ex].frame_loads.push_back({1, fea::DistributedLoad{LoadDir::Gravity, 0, 0, 5, 5}});
    p.cases[ex].area_loads.push_back({0, 4.0});
    add_case(p, "D", CaseKind::Dead, 1.0);
    p.seismic.enabled = true;
    p.seismic.dir_y = false;
    p.seismic.accidental = false;

    const auto out = build_and_solve(p, {});
    ASSERT_TRUE(out.ok()) << out.error();
    std::size_t n_ex = 0;
    for (const auto& c : out->model.cases) n_ex += c.name == "EX";
    EXPECT_EQ(n_ex, 1u);
    const fea::FeCase* c = model_case(out->model, "EX");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, CaseKind::Quake);
    EXPECT_EQ(c->self_weight, 0.0);
    EXPECT_TRUE(c->shell_loads.empty());
    EXPECT_TRUE(c->frame_loads.empty());
    ASSERT_FALSE(c->joint_loads.empty());
    double fx = 0;
    for (const auto& jl : c->joint_loads) {
        EXPECT_EQ(jl.values[2], 0.0);
        fx += jl.values[0];
    }
    ASSERT_EQ(out->elf.size(), 1u);
    EXPECT_NEAR(fx, out->elf[0].second.base_shear, 1e-9 * fx);
    const auto* set = fea::find_result(out->analysis_results, "EX");
    ASSERT_NE(set, nullptr);
    EXPECT_NEAR(fea::upper(*set).totals[2], 0.0, 1e-9 * fx);
    EXPECT_NEAR(fea::upper(*set).totals[0], -fx, 1e-6 * fx);
    // the slab was meshed and the members given back whole
    EXPECT_EQ(out->model.frames.size(), p.frames.size());
    ASSERT_EQ(out->area_shells.size(), 1u);
    EXPECT_FALSE(out->area_shells[0].shells.empty());
}

TEST(BuildRun, AmplificationReachesTheLevelsItNames) {
    // pairs at 3.000 m (Ax 2) and 6.000 m (Ax 3): the level at 3.0004 m takes 2, the one at 4.5 m 1
    Project p = base_project();
    const double zs[] = {0.0, 3.0004, 4.5};
    for (double z : zs)
        for (int k = 0; k < 4; ++k) joint(p, (k % 2) * 6.0, (k / 2) * 4.0, z, z == 0.0);
    for (int s = 1; s < 3; ++s) {
        for (int k = 0; k < 4; ++k) frame(p, std::size_t((s - 1) * 4 + k), std::size_t(s * 4 + k), 0);
        frame(p, s * 4 + 0, s * 4 + 1, 1);
        frame(p, s * 4 + 2, s * 4 + 3, 1);
        frame(p, s * 4 + 0, s * 4 + 2, 1);
        frame(p, s * 4 + 1, s * 4 + 3, 1);
    }
    p.seismic.enabled = true;
    p.seismic.dir_y = false;
    p.seismic.response_spectrum = true;
    p.modal.modes = 0;
    TorsionAmplification ta;
    ta.direction = 'X';
    ta.stories = {{3.0, 0, 0, 2.0}, {6.0, 0, 0, 3.0}};
    TorsionAmplification other = ta;
    other.direction = 'Y';
    other.stories = {{3.0, 0, 0, 2.9}, {4.5, 0, 0, 2.9}};  // another direction: not used for X

    fea::FeModel plain = built(p), amplified = built(p);
    ASSERT_TRUE(add_seismic_cases(p, plain, {}).ok());
    ASSERT_TRUE(add_seismic_cases(p, amplified, {other, ta}).ok());
    const fea::FeCase* t1 = model_case(plain, "TX(torsi)");
    const fea::FeCase* t2 = model_case(amplified, "TX(torsi)");
    ASSERT_NE(t1, nullptr);
    ASSERT_NE(t2, nullptr);
    ASSERT_EQ(t1->joint_loads.size(), t2->joint_loads.size());
    ASSERT_FALSE(t1->joint_loads.empty());
    for (std::size_t k = 0; k < t1->joint_loads.size(); ++k) {
        const auto& a = t1->joint_loads[k];
        const double z = plain.joints[a.joint].pos.z;
        const double ax = z < 4.0 ? 2.0 : 1.0;
        for (int c = 0; c < 6; ++c) EXPECT_NEAR(t2->joint_loads[k].values[c], ax * a.values[c], 1e-9) << z;
    }
}

// --- re-runs ------------------------------------------------------------------------------------

TEST(BuildRun, ModesDoubleWhileMassParticipationIsShort) {
    // A cantilever of `segments` pieces of 0.5 m (two lateral masses per joint, 1.92 kN of weight
    // per piece, (segments − 0.5) pieces off the support) and, beside it, a joint on springs
    // carrying 60 kN of mass. On stiff springs that mass moves only in the last two modes, so the
    // participation stays below the column's share of the mass.
    struct Row {
        const char* name;
        int segments;
        double spring_x, spring_y;  // kN/m of the heavy joint
        bool dir_x, dir_y;
        std::size_t modes;
        std::vector<std::pair<std::size_t, std::size_t>> raises;  // (from, to) per warning
    };
    const double stiff = 1e12, soft = 50.0;
    const Row rows[] = {
        {"short from 12: three re-runs", 24, stiff, stiff, true, true, 12, {{12, 24}, {24, 48}, {48, 96}}},
        {"from 96 to the ceiling of 120, then no more", 48, stiff, stiff, true, true, 96, {{96, 120}}},
        {"fewer modes found than asked", 15, stiff, stiff, true, true, 48, {}},
        {"Y short but only X asked", 24, soft, stiff, true, false, 12, {}},
        {"Y short and asked", 24, soft, stiff, true, true, 12, {{12, 24}, {24, 48}, {48, 96}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Project p = base_project();
        joint(p, 0, 0, 0, true);
        for (int k = 1; k <= r.segments; ++k) {
            joint(p, 0, 0, 0.5 * k);
            frame(p, std::size_t(k - 1), std::size_t(k), 0);
        }
        const std::size_t heavy = joint(p, 5, 0, 0);
        p.joints[heavy].restraint = {false, false, true, true, true, true};
        p.joints[heavy].spring = {r.spring_x, r.spring_y, 0, 0, 0, 0};
        add_case(p, "M", CaseKind::Dead);
        p.cases[0].joint_loads.push_back({heavy, {0, 0, -60, 0, 0, 0}});
        p.modal.mass_cases = {{"M", 1.0}};
        p.modal.modes = r.modes;
        p.seismic.enabled = true;
        p.seismic.response_spectrum = true;
        p.seismic.accidental = false;
        p.seismic.dir_x = r.dir_x;
        p.seismic.dir_y = r.dir_y;

        const auto out = build_and_solve(p, {});
        ASSERT_TRUE(out.ok()) << out.error();
        std::vector<std::pair<std::size_t, std::size_t>> raises;
        for (const auto& w : out->warnings) {
            if (w.rfind("Partisipasi massa ", 0) != 0) continue;
            double sx = 0, sy = 0;
            unsigned from = 0, to = 0;
            ASSERT_EQ(std::sscanf(w.c_str(), "Partisipasi massa %lf%% / %lf%% dengan %u ragam:", &sx, &sy, &from), 3)
                << w;
            const std::string text = "Partisipasi massa " + fixed1(sx) + "% / " + fixed1(sy) + "% dengan " +
                                     std::to_string(from) + " ragam: jumlah ragam dinaikkan otomatis menjadi ";
            ASSERT_EQ(w.rfind(text, 0), 0u) << w;
            ASSERT_EQ(std::sscanf(w.c_str() + text.size(), "%u", &to), 1) << w;
            EXPECT_EQ(w.substr(text.size()), std::to_string(to) + " (SNI 1726 §7.9.1.1).");
            raises.emplace_back(from, to);
            EXPECT_TRUE((r.dir_x && sx < 90.0) || (r.dir_y && sy < 90.0)) << w;
            const double column = 1.92 * (r.segments - 0.5);
            if (r.spring_y == stiff) {
                EXPECT_LT(sy, 100.0 * column / (column + 60.0) + 0.05) << w;
            }
        }
        EXPECT_EQ(raises, r.raises);
        EXPECT_EQ(out->model.settings.modes, r.raises.empty() ? r.modes : r.raises.back().second);
        ASSERT_TRUE(out->analysis_results.modal);
        EXPECT_EQ(out->analysis_results.modal->periods.size(),
                  std::min<std::size_t>(out->model.settings.modes, 2 * std::size_t(r.segments) + 2));
    }
}

// The two-storey frame of the base-shear tests: 6 m × 5 m bays, storeys of 3.5 m, 10 kN/m on
// every beam in "SDL" (the only mass source), seismic with the response spectrum, no torsion.
Project two_storey_seismic_frame() {
    Project p = frame_building(1, 1, 2, 6, 5, 3.5);
    const std::size_t sdl = add_case(p, "SDL", CaseKind::SuperDead);
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (p.frames[f].section == 1)
            p.cases[sdl].frame_loads.push_back({f, fea::DistributedLoad{LoadDir::Gravity, 0, 0, 10, 10}});
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    p.modal.mass_cases = {{"SDL", 1.0}};
    p.seismic.enabled = true;
    p.seismic.accidental = false;
    p.seismic.response_spectrum = true;
    return p;
}

TEST(BuildRun, ScaledSpectrumReachesEveryCombinationThatUsesIt) {
    // The two-storey frame of the test below (V = 0.066 · 679.04 = 44.817 kN), no P-Delta. The
    // spectral shear falls short of V, so RSX is scaled to V; the combinations over it must carry
    // the scaled set: "D+RSX" = DEAD + RSX bound by bound, "ENV" the envelope of it and 1.4 DEAD.
    // One factorisation in all: the first-order one of the periods serves the analysis, and the
    // scaling re-run takes the factor over.
    Project p = two_storey_seismic_frame();
    p.combos.push_back(combo("D+RSX", ComboType::Linear, {case_term("DEAD", 1.0), spectral_term("RSX", 1.0)}));
    p.combos.push_back(combo("1.4D", ComboType::Linear, {case_term("DEAD", 1.4)}));
    p.combos.push_back(combo("ENV", ComboType::Envelope, {combo_ref("D+RSX", 1.0), combo_ref("1.4D", 1.0)}));
    const double v = 0.066 * 679.04;

    RunStats stats;
    const auto out = run_analysis(p, &stats);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_EQ(out->spectral_scale.size(), 2u);
    ASSERT_EQ(out->spectral_scale[0].first, "RSX");
    ASSERT_GT(out->spectral_scale[0].second, 1.000000001);
    EXPECT_EQ(stats.analyses, 1u);
    EXPECT_EQ(stats.reanalyses, 1u);
    EXPECT_EQ(stats.factorisations, 1u);

    const auto& res = out->analysis_results;
    const auto* rsx = fea::find_result(res, "RSX");
    const auto* dead = fea::find_result(res, "DEAD");
    const auto* sum = fea::find_result(res, "D+RSX");
    const auto* env = fea::find_result(res, "ENV");
    ASSERT_TRUE(rsx && dead && sum && env);
    EXPECT_NEAR(std::abs(rsx->min.totals[0]), v, 1e-6 * v);
    EXPECT_NEAR(fea::upper(*sum).totals[0], fea::upper(*dead).totals[0] + fea::upper(*rsx).totals[0], 1e-9 * v);
    EXPECT_NEAR(sum->min.totals[0], dead->min.totals[0] + rsx->min.totals[0], 1e-9 * v);
    EXPECT_NEAR(fea::upper(*env).totals[0], std::max(fea::upper(*sum).totals[0], 1.4 * fea::upper(*dead).totals[0]),
                1e-9 * v);
    for (std::size_t j = 0; j < fea::upper(*dead).displacements.size(); ++j)
        for (std::size_t c = 0; c < 6; ++c) {
            const double want = fea::upper(*dead).displacements[j][c] + fea::upper(*rsx).displacements[j][c];
            EXPECT_NEAR(fea::upper(*sum).displacements[j][c], want, 1e-9 * std::abs(want) + 1e-15);
        }
    for (std::size_t k = 0; k < fea::upper(*dead).member_forces.size(); ++k)
        for (std::size_t q = 0; q < fea::upper(*dead).member_forces[k].size(); ++q)
            for (std::size_t c = 0; c < 6; ++c) {
                const double want = dead->min.member_forces[k][q][c] + rsx->min.member_forces[k][q][c];
                EXPECT_NEAR(sum->min.member_forces[k][q][c], want, 1e-9 * std::abs(want) + 1e-12);
            }
}

TEST(BuildRun, TwoStoreyFrameBaseShearIsTheEquivalentLateralForce) {
    // 6 m × 5 m, two storeys of 3.5 m, 400 × 400 columns, 300 × 500 beams, 10 kN/m on every
    // beam in "SDL" (the mass source). Seismic weight above the base (SNI 1726 §7.7.2):
    //   columns 0.16 m² · 24 · 3.5 = 13.44 kN each, half to each end;
    //   beams 0.15 · 24 = 3.6 kN/m over 22 m = 79.2 kN, SDL 10 · 22 = 220 kN per floor;
    //   level 3.5: 4 · 13.44 + 79.2 + 220 = 352.96 kN; level 7: 2 · 13.44 + 79.2 + 220 = 326.08 kN;
    //   W = 679.04 kN.
    // Site SD, Ss 0.6, S1 0.3: SDS = 0.528, SD1 = 0.4; R 8, Ie 1: Cs = SDS/(R/Ie) = 0.066; the
    // period bound SD1/(T·R/Ie) at Cu·Ta = 1.4 · 0.0466 · 7^0.9 = 0.376 s is 0.133, above it, and
    // the floor 0.044 SDS Ie = 0.0232 below. V = 0.066 · 679.04 = 44.817 kN.
    Project p = two_storey_seismic_frame();
    p.combos.push_back(
        combo("1.2D+1.0EX", ComboType::Linear, {case_term("DEAD", 1.2), case_term("SDL", 1.2), case_term("EX", 1.0)}));
    const double w = 679.04, v = 0.066 * w;

    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_EQ(out->elf.size(), 2u);
    for (const auto& [d, e] : out->elf) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(e.weight, w, 1e-6 * w);
        EXPECT_NEAR(e.cs, 0.066, 1e-12);
        EXPECT_NEAR(e.base_shear, v, 1e-6 * v);
        const auto* set = fea::find_result(out->analysis_results, d == 'X' ? "EX" : "EY");
        ASSERT_NE(set, nullptr);
        EXPECT_NEAR(fea::upper(*set).totals[d == 'X' ? 0 : 1], -v, 1e-6 * v);
    }
    // the spectral cases carry at least V; a scaled one carries V exactly (f = V / V_rs)
    ASSERT_EQ(out->spectral_scale.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto& [name, f] = out->spectral_scale[k];
        SCOPED_TRACE(name);
        EXPECT_EQ(name, k == 0 ? "RSX" : "RSY");
        const auto* set = fea::find_result(out->analysis_results, name);
        ASSERT_NE(set, nullptr);
        const double v_rs = std::abs(set->min.totals[k]);
        EXPECT_GE(f, 1.0);
        if (f > 1.000000001)
            EXPECT_NEAR(v_rs, v, 1e-6 * v);
        else
            EXPECT_GE(v_rs, v * (1 - 1e-9));
        EXPECT_NEAR(out->model.spectral[k].scale, f * kG / 8.0, 1e-9);
    }
    const auto* c = fea::find_result(out->analysis_results, "1.2D+1.0EX");
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(fea::upper(*c).totals[0], -v, 1e-6 * v);
    EXPECT_TRUE(out->torsion.empty());
    EXPECT_TRUE(out->area_shells.empty());
    EXPECT_EQ(out->model.frames.size(), p.frames.size());
}

// --- pattern live load ---------------------------------------------------------------------------

namespace {

// 3 × 3 slab panels of 4 m at z = 3 and the same stacked at z = 6, with the joints they need.
Project slab_grid() {
    Project p = base_project();
    for (int s = 1; s <= 2; ++s)
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix) {
                std::vector<std::size_t> js;
                for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
                    js.push_back(joint(p, 4.0 * (ix + dx), 4.0 * (iy + dy), 3.0 * s));
                PArea a;
                a.joints = js;
                p.areas.push_back(a);
            }
    return p;
}

}  // namespace

TEST(BuildRun, AreasAlternateLikeACheckerboard) {
    const Project p = slab_grid();
    const std::vector<int> colour = area_pattern_colours(p);
    ASSERT_EQ(colour.size(), 18u);
    for (int s = 0; s < 2; ++s)
        for (int iy = 0; iy < 3; ++iy)
            for (int ix = 0; ix < 3; ++ix)
                EXPECT_EQ(colour[std::size_t(s * 9 + iy * 3 + ix)], (ix + iy + s) % 2) << s << iy << ix;
    // an area without joints counts as a point at the origin: the first position on every axis
    Project q = p;
    q.areas.push_back(PArea{});
    EXPECT_EQ(area_pattern_colours(q).back(), 0);
}

TEST(BuildRun, PatternCopiesOfLiveCasesAndTheirCombinations) {
    Project p = slab_grid();
    const std::size_t live = add_case(p, "LIVE", CaseKind::Live);
    for (std::size_t a = 0; a < 9; ++a) p.cases[live].area_loads.push_back({a, 2.5});
    p.cases[live].area_loads.push_back({99, 1.0});  // no such area
    p.cases[live].joint_loads.push_back({0, {0, 0, -3, 0, 0, 0}});
    const std::size_t even = add_case(p, "ROOM", CaseKind::Live);
    p.cases[even].area_loads = {{0, 4.0}, {2, 4.0}};  // both colour 0
    add_case(p, "AUTO LIVE", CaseKind::Live);
    p.cases.back().auto_ = true;
    p.cases.back().area_loads = {{1, 1.0}};
    add_case(p, "BARE LIVE", CaseKind::Live);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    p.combos.push_back(combo("1.2D+1.6L", ComboType::Linear, {case_term("DEAD", 1.2), case_term("LIVE", 1.6)}));
    p.combos.push_back(combo("D", ComboType::Linear, {case_term("DEAD", 1.4)}));
    p.combos.push_back(combo("AUTO", ComboType::Linear, {case_term("AUTO LIVE", 1.0), case_term("BARE LIVE", 1.0)}));
    p.combos.push_back(combo("ENV", ComboType::Envelope, {combo_ref("1.2D+1.6L", 1), case_term("ROOM", 1)}));

    Project copy = p;
    add_pattern_live(p, copy);
    const std::vector<std::string> expected_cases{"LIVE [pola 1]", "LIVE [pola 2]", "ROOM [pola 1]", "ROOM [pola 2]"};
    ASSERT_EQ(copy.cases.size(), p.cases.size() + 4);
    for (std::size_t k = 0; k < 4; ++k) {
        const PCase& c = copy.cases[p.cases.size() + k];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.name, expected_cases[k]);
        EXPECT_EQ(c.kind, CaseKind::Live);
        const int pattern = int(k % 2);
        for (const AreaLoad& al : c.area_loads) {
            EXPECT_LT(al.area, p.areas.size());
            EXPECT_EQ((al.area % 3 + al.area / 3) % 2, std::size_t(pattern));
        }
    }
    EXPECT_EQ(copy.cases[p.cases.size()].area_loads.size(), 5u);      // colour 0 of the 3 × 3
    EXPECT_EQ(copy.cases[p.cases.size() + 1].area_loads.size(), 4u);  // colour 1
    EXPECT_EQ(copy.cases[p.cases.size()].joint_loads.size(), 1u);     // the rest of the case is kept
    EXPECT_TRUE(copy.cases[p.cases.size() + 3].area_loads.empty());   // "ROOM [pola 2]" exists, empty

    ASSERT_EQ(copy.combos.size(), p.combos.size() + 4);
    const PCombo& c1 = copy.combos[4];
    EXPECT_EQ(c1.name, "1.2D+1.6L [pola 1]");
    EXPECT_EQ(term_name(c1.terms[0].term), "DEAD");
    EXPECT_EQ(term_name(c1.terms[1].term), "LIVE [pola 1]");
    EXPECT_EQ(c1.terms[1].factor, 1.6);
    EXPECT_EQ(copy.combos[5].name, "1.2D+1.6L [pola 2]");
    EXPECT_EQ(term_name(copy.combos[5].terms[1].term), "LIVE [pola 2]");
    const PCombo& e2 = copy.combos[7];
    EXPECT_EQ(e2.name, "ENV [pola 2]");
    EXPECT_EQ(e2.kind, ComboType::Envelope);
    EXPECT_EQ(term_name(e2.terms[0].term), "1.2D+1.6L");  // a Combo term is left as it is
    EXPECT_EQ(term_name(e2.terms[1].term), "ROOM [pola 2]");
}

TEST(BuildRun, PatternLoadNeedsTwoAreas) {
    // one bay with one slab: pattern on makes no copies
    Project p = frame_building(1, 1, 1, 6, 5, 3.5);
    PArea a;
    a.joints = {4, 5, 7, 6};
    p.areas.push_back(a);
    add_case(p, "LIVE", CaseKind::Live);
    p.cases[0].area_loads.push_back({0, 2.5});
    p.combos.push_back(combo("1.6L", ComboType::Linear, {case_term("LIVE", 1.6)}));
    p.design.pattern_live = true;
    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(out->model.cases.size(), 1u);
    EXPECT_EQ(out->model.combos.size(), 1u);
    EXPECT_EQ(p.cases.size(), 1u);  // the caller's project is untouched
}

// --- notional loads ------------------------------------------------------------------------------

TEST(BuildRun, NotionalLoadsAreTwoThousandthsOfEachStorey) {
    // Two joints per level at z = 0 (fixed), 3 and 6, and a level at 4.5 whose two joints sit on
    // springs. "DEAD": 100 kN down at each joint at 3 m, 40 kN at each at 6 m, 30 kN at each at
    // 4.5 m, 500 kN at a base joint. Level 3: W = 200 → 0.002 · 200 / 2 = 0.2 kN per joint;
    // level 6: W = 80 → 0.08 kN per joint; level 4.5 and the base: nothing.
    Project p = base_project();
    for (double z : {0.0, 3.0, 4.5, 6.0})
        for (double x : {0.0, 5.0}) {
            const std::size_t j = joint(p, x, 0, z, z == 0.0);
            if (z == 4.5) p.joints[j].spring = {0, 0, 1e5, 0, 0, 0};
        }
    const double fz[] = {500, 0, 100, 100, 30, 30, 40, 40};
    const std::size_t dead = add_case(p, "DEAD", CaseKind::Dead);
    for (std::size_t j = 0; j < 8; ++j)
        if (fz[j] != 0) p.cases[dead].joint_loads.push_back({j, {0, 0, -fz[j], 0, 0, 0}});
    const std::size_t pattern = add_case(p, "LIVE [pola 1]", CaseKind::Live);
    p.cases[pattern].origin = CaseOrigin::Pattern1;
    p.cases[pattern].joint_loads = p.cases[dead].joint_loads;
    add_case(p, "AUTO D", CaseKind::Dead);
    p.cases.back().auto_ = true;
    p.cases.back().joint_loads = p.cases[dead].joint_loads;
    add_case(p, "ROOF", CaseKind::RoofLive);  // no load: its cases are still made, empty
    add_case(p, "WX", CaseKind::Wind);
    add_case(p, "EX", CaseKind::Quake);
    p.combos.push_back(combo("1.2D+1.6Lr", ComboType::Linear, {case_term("DEAD", 1.2), case_term("ROOF", 1.6)}));
    p.combos.push_back(combo("D+W", ComboType::Linear, {case_term("DEAD", 1.2), case_term("WX", 1.0)}));
    p.combos.push_back(combo("D+E", ComboType::Linear, {case_term("DEAD", 1.2), case_term("EX", 1.0)}));
    p.combos.push_back(combo("ENV", ComboType::Envelope, {case_term("DEAD", 1.0)}));
    p.combos.push_back(combo("NESTED", ComboType::Linear, {combo_ref("1.2D+1.6Lr", 1.0)}));
    p.combos.push_back(combo("NONE", ComboType::Linear, {}));

    Project q = p;
    add_notional_loads(q);
    std::vector<std::string> names;
    for (std::size_t k = p.cases.size(); k < q.cases.size(); ++k) names.push_back(q.cases[k].name);
    EXPECT_EQ(names, (std::vector<std::string>{"DEAD-NX", "DEAD-NY", "ROOF-NX", "ROOF-NY"}));
    for (int dir = 0; dir < 2; ++dir) {
        const PCase& c = q.cases[p.cases.size() + std::size_t(dir)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.kind, CaseKind::Other);
        EXPECT_EQ(c.self_weight, 0.0);
        EXPECT_FALSE(c.auto_);
        ASSERT_EQ(c.joint_loads.size(), 4u);
        const double expected[] = {0.2, 0.2, 0.08, 0.08};
        const std::size_t joints[] = {2, 3, 6, 7};
        for (std::size_t k = 0; k < 4; ++k) {
            EXPECT_EQ(c.joint_loads[k].joint, joints[k]);
            for (int comp = 0; comp < 6; ++comp)
                EXPECT_NEAR(c.joint_loads[k].values[comp], comp == dir ? expected[k] : 0.0, 1e-12);
        }
    }
    EXPECT_TRUE(q.cases[p.cases.size() + 2].joint_loads.empty());

    names.clear();
    for (std::size_t k = p.combos.size(); k < q.combos.size(); ++k) names.push_back(q.combos[k].name);
    EXPECT_EQ(names, (std::vector<std::string>{"1.2D+1.6Lr [NX]", "1.2D+1.6Lr [NY]", "NONE [NX]", "NONE [NY]"}));
    const PCombo& nx = q.combos[p.combos.size()];
    ASSERT_EQ(nx.terms.size(), 4u);
    EXPECT_EQ(term_name(nx.terms[2].term), "DEAD-NX");
    EXPECT_EQ(nx.terms[2].factor, 1.2);
    EXPECT_EQ(term_name(nx.terms[3].term), "ROOF-NX");
    EXPECT_EQ(nx.terms[3].factor, 1.6);
    EXPECT_EQ(term_name(q.combos[p.combos.size() + 1].terms[2].term), "DEAD-NY");
    EXPECT_TRUE(q.combos.back().terms.empty());
}

// --- torsional amplification ---------------------------------------------------------------------

namespace {

fea::ResultSet displacement_set(const std::string& name, std::vector<std::array<double, 2>> ux_max_min,
                                std::size_t comp) {
    fea::ResultSet s;
    s.name = name;
    s.kind = fea::ResultKind::MaxMin;  // two tables, so that each bound is seen to count
    for (const auto& [mx, mn] : ux_max_min) {
        fea::Six a{}, b{};
        a[comp] = mx;
        b[comp] = mn;
        s.max.displacements.push_back(a);
        s.min.displacements.push_back(b);
    }
    return s;
}

}  // namespace

TEST(BuildRun, TorsionalAmplificationFromTheEccentricResults) {
    // Joints: 0, 1 at the base; 2, 3 at 3 m; 4 alone at 6 m. Ax = (δmax / 1.2 δavg)², δavg the
    // mean of the largest and smallest, within 1 … 3; the larger of the result sets wins, a tie the
    // later one.
    Project p = base_project();
    for (double z : {0.0, 0.0, 3.0, 3.0, 6.0}) joint(p, 0, 0, z);
    struct Row {
        const char* name;
        std::vector<fea::ResultSet> sets;
        std::vector<char> directions;
        double ax, dmax, davg;  // of the level at 3 m, first direction
    };
    auto x = [](const char* n, double a, double b) {
        return displacement_set(n, {{9, 9}, {9, 9}, {a, 0}, {b, 0}, {9, 9}}, 0);
    };
    const double a12 = std::pow(2.0 / (1.2 * 1.5), 2);  // δ 1 and 2
    const double a13 = std::pow(3.0 / (1.2 * 2.0), 2);  // δ 1 and 3
    const Row rows[] = {
        {"(+e) alone", {x("EX(+e)", 1, 2)}, {'X'}, a12, 2, 1.5},
        {"(-e) larger", {x("EX(+e)", 1, 2), x("EX(-e)", 3, 1)}, {'X'}, a13, 3, 2},
        {"(+e) larger", {x("EX(+e)", 3, 1), x("EX(-e)", -1, 2)}, {'X'}, a13, 3, 2},
        {"equal displacements: 1.0", {x("EX(+e)", 0.01, -0.01)}, {'X'}, 1.0, 0.01, 0.01},
        {"no displacement: 1.0 and zeros", {x("EX(+e)", 0, 0), x("EX(-e)", 0, 0)}, {'X'}, 1.0, 0, 0},
        {"minimum table counts",
         {displacement_set("EX(-e)", {{0, 0}, {0, 0}, {1, -1}, {0.5, -2}, {0, 0}}, 0)},
         {'X'},
         a12,
         2,
         1.5},
        {"Y alone", {displacement_set("EY(+e)", {{0, 0}, {0, 0}, {2, 0}, {1, 0}, {0, 0}}, 1)}, {'Y'}, a12, 2, 1.5},
        {"no eccentric result", {x("EX", 1, 3)}, {}, 0, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        fea::AnalysisResults res;
        res.sets = r.sets;
        const auto t = torsion_amplification(p, res);
        ASSERT_EQ(t.size(), r.directions.size());
        for (std::size_t d = 0; d < t.size(); ++d) EXPECT_EQ(t[d].direction, r.directions[d]);
        if (t.empty()) continue;
        // the base is skipped and the level with one joint has no record
        ASSERT_EQ(t[0].stories.size(), 1u);
        const StoryAx& s = t[0].stories[0];
        EXPECT_EQ(s.z, 3.0);
        EXPECT_NEAR(s.ax, r.ax, 1e-12);
        EXPECT_NEAR(s.delta_max, r.dmax, 1e-12);
        EXPECT_NEAR(s.delta_avg, r.davg, 1e-12);
    }
}

namespace {

// One storey of 4 m × 12 m on four columns with a rigid floor: at y = 0 stiff 800 × 800 columns,
// at y = 12 slender 300 × 300 ones; 5 kPa on the floor in the mass source.
Project lopsided_storey(bool lopsided) {
    Project p = base_project();
    p.sections.push_back(rect_section("K 800", 800, 800));
    p.sections.push_back(rect_section("K 300", 300, 300));
    const Vec3 corners[] = {{0, 0, 0}, {4, 0, 0}, {4, 12, 0}, {0, 12, 0}};
    for (const Vec3& c : corners) joint(p, c.x, c.y, 0, true);
    for (const Vec3& c : corners) joint(p, c.x, c.y, 3.5);
    for (std::size_t k = 0; k < 4; ++k) frame(p, k, k + 4, lopsided ? (k < 2 ? 2 : 3) : 0);
    for (std::size_t k = 0; k < 4; ++k) frame(p, 4 + k, 4 + (k + 1) % 4, 1);
    PArea floor;
    floor.joints = {4, 5, 6, 7};
    floor.diaphragm = true;
    p.areas.push_back(floor);
    add_case(p, "SDL", CaseKind::SuperDead);
    p.cases[0].area_loads.push_back({0, 5.0});
    p.modal.mass_cases = {{"SDL", 1.0}};
    p.seismic.enabled = true;
    return p;
}

double level_moment(const fea::FeCase& c) {
    double mz = 0;
    for (const auto& jl : c.joint_loads) mz += jl.values[5];
    return mz;
}

}  // namespace

TEST(BuildRun, TorsionallyIrregularStoreyIsAnalysedAgainWithAx) {
    const Project p = lopsided_storey(true);
    const auto first = build_and_solve(p, {});
    ASSERT_TRUE(first.ok()) << first.error();
    const auto expected = torsion_amplification(p, first->analysis_results);
    ASSERT_EQ(expected.size(), 2u);
    ASSERT_EQ(expected[0].stories.size(), 1u);
    const double ax = expected[0].stories[0].ax;
    EXPECT_GT(ax, 1.2);  // the slender side drifts far more along X

    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    ASSERT_EQ(out->torsion.size(), 2u);
    for (std::size_t d = 0; d < 2; ++d) {
        EXPECT_EQ(out->torsion[d].direction, expected[d].direction);
        ASSERT_EQ(out->torsion[d].stories.size(), expected[d].stories.size());
        for (std::size_t s = 0; s < expected[d].stories.size(); ++s) {
            EXPECT_EQ(out->torsion[d].stories[s].ax, expected[d].stories[s].ax);
            EXPECT_EQ(out->torsion[d].stories[s].delta_max, expected[d].stories[s].delta_max);
        }
    }
    ASSERT_FALSE(out->warnings.empty());
    EXPECT_EQ(out->warnings.back(),
              "Ketidakberaturan torsi: momen torsi tak terduga diperbesar dengan faktor Ax (SNI 1726 §7.8.4.3).");
    // the eccentric cases of the second analysis carry Ax times the accidental moment
    for (const char* name : {"EX(+e)", "EX(-e)"}) {
        const fea::FeCase* a = model_case(first->model, name);
        const fea::FeCase* b = model_case(out->model, name);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(level_moment(*a), 0.0);
        EXPECT_NEAR(level_moment(*b), ax * level_moment(*a), 1e-9 * std::abs(level_moment(*b)));
    }
}

TEST(BuildRun, RegularStoreyKeepsItsFirstAnalysis) {
    // four equal columns: Ax = 1 everywhere, records returned, no second analysis and no warning
    Project p = lopsided_storey(false);
    RunStats stats;
    const auto out = run_analysis(p, &stats);
    ASSERT_TRUE(out.ok()) << out.error();
    EXPECT_EQ(stats.builds, 1u);
    ASSERT_EQ(out->torsion.size(), 2u);
    for (const auto& t : out->torsion) {
        ASSERT_EQ(t.stories.size(), 1u);
        EXPECT_LE(t.stories[0].ax, 1.000000001);
        EXPECT_GT(t.stories[0].delta_max, 0.0);
    }
    for (const auto& w : out->warnings) EXPECT_EQ(w.find("Ketidakberaturan torsi"), std::string::npos) << w;

    // without accidental torsion there is no check
    p.seismic.accidental = false;
    const auto plain = run_analysis(p);
    ASSERT_TRUE(plain.ok());
    EXPECT_TRUE(plain->torsion.empty());
    EXPECT_EQ(plain->elf.size(), 2u);
}

// --- end to end ----------------------------------------------------------------------------------

TEST(BuildRun, TwoStoreyBuildingRunsWithWindSeismicAndTheAutomaticCombinations) {
    // The two-storey frame above with its seismic weight W = 679.04 kN and V = 0.066 W =
    // 44.817 kN, now with accidental torsion, the spectrum, wind and the generated combinations.
    // Wind, SNI 1727, exposure C (zg 274.32 m, α 9.5), V 30 m/s, Kd 0.85, Kzt = Ke = 1, G 0.85,
    // wind along X: B = 5 m across, L = 6 m along, levels 3.5 and 7 m.
    //   qh = qz(7) = 0.613 · 2.01 (7/274.32)^(2/9.5) · 0.85 · 30² / 1000 = 0.4354 kPa;
    //   L/B = 1.2: Cp = −0.5 + 0.2 · 0.2 = −0.46, pl = 0.46 · 0.4354 · 0.85 = 0.170 kPa;
    //   at 3.5 m (Kz at 4.6 m): pw = 0.8 · 0.3986 · 0.85 = 0.271 kPa; at 7 m pw = 0.296 kPa;
    //   pw + pl < 0.77 kPa at both, so p = 0.77 kPa: F = 0.77 · 5 · 3.5 = 13.475 kN and
    //   0.77 · 5 · 1.75 = 6.7375 kN; 20.2125 kN in all (along Y: 0.77 · 6 · 5.25 = 24.255 kN).
    Project p = frame_building(1, 1, 2, 6, 5, 3.5);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    const std::size_t sdl = add_case(p, "SDL", CaseKind::SuperDead);
    const std::size_t live = add_case(p, "LIVE", CaseKind::Live);
    for (std::size_t f = 0; f < p.frames.size(); ++f)
        if (p.frames[f].section == 1) {
            p.cases[sdl].frame_loads.push_back({f, fea::DistributedLoad{LoadDir::Gravity, 0, 0, 10, 10}});
            p.cases[live].frame_loads.push_back({f, fea::DistributedLoad{LoadDir::Gravity, 0, 0, 6, 6}});
        }
    add_case(p, "WX", CaseKind::Wind);
    add_case(p, "WY", CaseKind::Wind);
    p.modal.mass_cases = {{"SDL", 1.0}};
    p.seismic.enabled = true;
    p.seismic.accidental = true;
    p.seismic.response_spectrum = true;
    p.wind.enabled = true;
    ensure_quake_cases(p);
    regenerate_combos(p);
    ASSERT_FALSE(p.combos.empty());
    const double v = 0.066 * 679.04;

    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    for (const auto& w : out->warnings) {
        EXPECT_EQ(w.find("Kombinasi '"), std::string::npos) << w;             // every generated term resolves
        EXPECT_EQ(w.find("Ketidakberaturan torsi"), std::string::npos) << w;  // symmetric plan
    }
    const auto& res = out->analysis_results;
    for (const PCombo& c : p.combos) EXPECT_NE(fea::find_result(res, c.name), nullptr) << c.name;
    EXPECT_NE(fea::find_result(res, "ENVELOPE"), nullptr);

    // equivalent lateral force and the spectral cases scaled to it
    ASSERT_EQ(out->elf.size(), 2u);
    for (const auto& [d, e] : out->elf) {
        SCOPED_TRACE(d);
        EXPECT_NEAR(e.base_shear, v, 1e-6 * v);
        const auto* set = fea::find_result(res, d == 'X' ? "EX" : "EY");
        ASSERT_NE(set, nullptr);
        EXPECT_NEAR(fea::upper(*set).totals[d == 'X' ? 0 : 1], -v, 1e-6 * v);
    }
    ASSERT_EQ(out->spectral_scale.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const auto* set = fea::find_result(res, out->spectral_scale[k].first);
        ASSERT_NE(set, nullptr);
        const double v_rs = std::abs(set->min.totals[k]);
        if (out->spectral_scale[k].second > 1.000000001)
            EXPECT_NEAR(v_rs, v, 1e-6 * v);
        else
            EXPECT_GE(v_rs, v * (1 - 1e-9));
    }

    // wind storey forces and base shears
    const double wx[] = {13.475, 6.7375}, wy[] = {0.77 * 6 * 3.5, 0.77 * 6 * 1.75};
    ASSERT_EQ(out->wind_levels.size(), 4u);
    for (std::size_t k = 0; k < 4; ++k) {
        const WindLevel& wl = out->wind_levels[k];
        EXPECT_EQ(wl.direction, k < 2 ? 'X' : 'Y');
        EXPECT_NEAR(wl.force, k < 2 ? wx[k] : wy[k - 2], 1e-9);
    }
    EXPECT_NEAR(fea::upper(*fea::find_result(res, "WX")).totals[0], -20.2125, 1e-6);
    EXPECT_NEAR(fea::upper(*fea::find_result(res, "WY")).totals[1], -24.255, 1e-6);

    // torsion records of a symmetric plan: Ax = 1 on both storeys, in both directions
    ASSERT_EQ(out->torsion.size(), 2u);
    for (const auto& t : out->torsion) {
        ASSERT_EQ(t.stories.size(), 2u);
        for (const auto& s : t.stories) EXPECT_NEAR(s.ax, 1.0, 1e-9);
    }

    // every plain linear combination of cases is the factored sum of its cases' base shears
    std::size_t checked = 0;
    for (const fea::FeCombo& c : out->model.combos) {
        if (c.kind != ComboType::Linear) continue;
        if (!std::all_of(c.terms.begin(), c.terms.end(),
                         [](const auto& t) { return t.first.kind == fea::TermSource::Kind::Case; }))
            continue;
        fea::Six sum{};
        for (const auto& [src, f] : c.terms)
            for (int i = 0; i < 3; ++i) sum[i] += f * fea::upper(res.sets[src.index]).totals[i];
        const auto* set = fea::find_result(res, c.name);
        ASSERT_NE(set, nullptr);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(fea::upper(*set).totals[i], sum[i], 1e-6 * (1 + std::abs(sum[i]))) << c.name;
        ++checked;
    }
    EXPECT_GT(checked, 5u);
}

TEST(Run, FailureKindComesFromTheSolversError) {
    EXPECT_EQ(RunError(fea::AnalysisError::unstable({})).kind, RunFailure::Unstable);
    const RunError invalid(fea::AnalysisError::invalid_model({"frame 3 has zero length"}));
    EXPECT_EQ(invalid.kind, RunFailure::Failed);
    EXPECT_EQ(invalid.text, fea::AnalysisError::invalid_model({"frame 3 has zero length"}).to_string());
}
