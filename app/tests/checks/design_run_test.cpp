// The design run: its design sets, the overstrength pass and its notes.
#include "checks/design_run.hpp"

#include "analysis/build.hpp"
#include "checks/irregular.hpp"
#include "checks/llr.hpp"
#include "checks/punching.hpp"
#include "fixtures/design_fixture.hpp"
#include "fixtures/run_building.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// The portal with a column standing on the middle of its beam: the two beam halves carry a
// column that stops on them (SNI 1726 §7.3.3.3), and the two columns hold up those halves'
// far ends: four supports of a discontinuity.
DesignFixture transfer_portal() {
    DesignFixture f = design_fixture();
    Project& p = f.p;
    PJoint mid, top;
    mid.pos = {3, 0, 4};
    top.pos = {3, 0, 7};
    p.joints.push_back(mid);  // 4
    p.joints.push_back(top);  // 5
    p.frames[DesignFixture::beam] = {1, 4, DesignFixture::beam_section};
    p.frames.push_back({4, 2, DesignFixture::beam_section});    // 3
    p.frames.push_back({4, 5, DesignFixture::column_section});  // 4
    for (auto& s : f.o.analysis_results.sets) s = zero_set(s.name, p.frames.size(), p.joints.size());
    for (auto& s : f.o.analysis_results.sets)
        for (std::size_t fr : {std::size_t(1), std::size_t(3)})
            set_stations(s, fr, [](std::size_t k) { return fea::Six{0, 20, 0, 0, 0, -10.0 + 2.0 * double(k)}; });
    return f;
}

}  // namespace

TEST(DesignRun, WithoutReductionTheMemberDesignIsTheRunsStart) {
    DesignFixture f = design_fixture();
    set_stations(set_named(f.o, "1.2D+1.6L"), DesignFixture::beam,
                 [](std::size_t k) { return fea::Six{0, 50, 0, 0, 0, -40.0 + 8.0 * double(k)}; });
    f.p.design.llr = false;
    const DesignResults run = run_design(f.p, f.o);
    const DesignResults members = design_members(f.p, f.o, design_combo_results(f.p.combos, f.o));
    ASSERT_EQ(run.ratios.size(), members.ratios.size());
    for (std::size_t k = 0; k < run.ratios.size(); ++k) EXPECT_EQ(run.ratios[k], members.ratios[k]);
    EXPECT_EQ(run.notes, members.notes);  // no special check and no discontinuity to report
}

TEST(DesignRun, DiscontinuitiesWithoutOverstrengthCombinationsAreNoted) {
    const DesignFixture f = transfer_portal();
    const DesignResults d = run_design(f.p, f.o);
    ASSERT_FALSE(d.notes.empty());
    EXPECT_EQ(d.notes.back(),
              "4 elemen menopang kolom/dinding tak menerus: SNI 1726 §7.3.3.3 mensyaratkan kombinasi kuat lebih Ω0 — "
              "aktifkan di Kombinasi beban (perlu beban gempa).");
}

TEST(DesignRun, OverstrengthCombinationsRedesignTheSupports) {
    DesignFixture f = transfer_portal();
    PCombo om;
    om.name = "1.2D+Ω0E+L";
    om.purpose = ComboPurpose::Overstrength;
    om.terms = {{combo_term::Case{"D"}, 1.2}, {combo_term::Case{"L"}, 1.0}};
    f.p.combos.push_back(om);
    fea::ResultSet s = zero_set(om.name, f.p.frames.size(), f.p.joints.size());
    for (std::size_t fr : {std::size_t(1), std::size_t(3)})  // far larger than the design set
        set_stations(s, fr, [](std::size_t k) { return fea::Six{0, 200, 0, 0, 0, -100.0 + 20.0 * double(k)}; });
    f.o.analysis_results.sets.push_back(s);

    const DesignResults plain = design_members(f.p, f.o, design_combo_results(f.p.combos, f.o));
    const DesignResults d = run_design(f.p, f.o);
    EXPECT_EQ(d.notes.back(),
              "4 elemen penopang kolom/dinding tak menerus didesain dengan kombinasi Ω0 (SNI 1726 §7.3.3.3).");
    for (std::size_t fr : {std::size_t(1), std::size_t(3)}) {
        SCOPED_TRACE(fr);
        const auto it =
            std::find_if(d.beams.begin(), d.beams.end(), [&](const BeamDesign& b) { return b.frame == fr; });
        const auto was =
            std::find_if(plain.beams.begin(), plain.beams.end(), [&](const BeamDesign& b) { return b.frame == fr; });
        ASSERT_NE(it, d.beams.end());
        ASSERT_NE(was, plain.beams.end());
        const std::string want = was->note.empty() ? "Ω0 (§7.3.3.3)" : was->note + " Ω0 (§7.3.3.3)";
        EXPECT_EQ(it->note, want);
        EXPECT_GT(d.ratios[fr], plain.ratios[fr]);  // the larger Ω0 forces govern
    }
    // the Ω0 ratio never hides a deep-beam check that fails by more
    for (const DeepBeamCheck& r : d.deep_beams) EXPECT_GE(d.ratios[r.frame], r.ratio);
}

TEST(DesignRun, CouplingBeamRatioRaisesTheFrames) {
    // a 1.2 m, 300 × 600 beam between two wall piers in its plane: ln/h = 2, a frame coupling beam
    DesignFixture f = design_fixture();
    Project& p = f.p;
    p.joints.clear();
    p.frames.clear();
    p.areas.clear();
    const auto joint = [&](double x, double z) {
        PJoint j;
        j.pos = {x, 0, z};
        if (z == 0) j.restraint.fill(true);
        p.joints.push_back(j);
        return p.joints.size() - 1;
    };
    const std::size_t a = joint(0, 3), b = joint(1.2, 3);
    p.frames.push_back({a, b, DesignFixture::beam_section});
    SlabType wall;
    wall.thickness_mm = 300;
    p.slab_types = {wall};
    for (const double x0 : {0.0, 1.2}) {
        const double x1 = x0 == 0.0 ? -2.0 : 3.2;
        PArea w;
        w.kind = AreaKind::Wall;
        w.joints = {joint(x0, 0), joint(x1, 0), joint(x1, 3), x0 == 0.0 ? a : b};
        p.areas.push_back(w);
    }
    for (auto& s : f.o.analysis_results.sets) s = zero_set(s.name, p.frames.size(), p.joints.size());
    set_stations(set_named(f.o, "1.2D+1.6L"), 0,
                 [](std::size_t k) { return fea::Six{0, 1500, 0, 0, 0, 900.0 - 180.0 * double(k)}; });

    const DesignResults d = run_design(p, f.o);
    ASSERT_EQ(d.coupling_beams.size(), 1u);
    const CouplingBeamDesign& c = d.coupling_beams[0];
    EXPECT_EQ(c.label, "balok 1");
    EXPECT_DOUBLE_EQ(c.vu, 1500);
    EXPECT_GT(c.ratio, 1.0);
    ASSERT_TRUE(std::isfinite(d.ratios[0]));
    EXPECT_GE(d.ratios[0], c.ratio);
    const std::string note = "Balok kopel balok 1: rasio " + fixed(c.ratio, 2);
    EXPECT_TRUE(
        std::any_of(d.notes.begin(), d.notes.end(), [&](const std::string& n) { return n.rfind(note, 0) == 0; }));
}

TEST(DesignRun, ReducedLiveLoadReachesColumnsAndFootingsOnly) {
    // A 12 × 10 m slab with a corner on column A's top: A_T = 30 m², K_LL·A_T = 120 m², so
    // k = 0.25 + 4.57/√120 = 0.66718 (SNI 1727 §4.7.2). 1.2D+1.6L carries 300 kN in the column
    // and at its base, 100 kN of it from L: reduced, 300 − 1.6·(1 − k)·100 = 246.75 kN.
    DesignFixture f = slab_on_column_a();

    const double k = 0.25 + 4.57 / std::sqrt(120.0);
    const double reduced = 300 - 1.6 * (1 - k) * 100;
    const auto column_pu = [](const DesignResults& d) {
        for (const ColumnDesign& c : d.columns)
            if (c.frame == DesignFixture::col_a) return c.pu;
        return -1.0;
    };
    const auto footing_pu = [](const DesignResults& d) {
        for (const FoundationDesign& r : d.foundations)
            if (r.joint == 0) return r.pu;
        return -1.0;
    };
    f.p.design.llr = false;
    const DesignResults full = run_design(f.p, f.o);
    f.p.design.llr = true;
    const DesignResults cut = run_design(f.p, f.o);
    EXPECT_NEAR(column_pu(full), 300.0, 1e-9);
    EXPECT_NEAR(column_pu(cut), reduced, 1e-9);
    EXPECT_NEAR(footing_pu(full), 300.0, 1e-9);
    EXPECT_NEAR(footing_pu(cut), reduced, 1e-9);
    // the beam keeps its whole live load
    ASSERT_EQ(full.beams.size(), 1u);
    ASSERT_EQ(cut.beams.size(), 1u);
    EXPECT_EQ(full.beams[0].ratio, cut.beams[0].ratio);
    EXPECT_EQ(full.ratios[DesignFixture::beam], cut.ratios[DesignFixture::beam]);
    // and the analysis itself is untouched
    EXPECT_EQ(fea::upper(set_named(f.o, "1.2D+1.6L")).member_forces[DesignFixture::col_a][0][0], -300.0);
}

TEST(DesignRun, PatchedSetsDesignLikeWholeReducedCopies) {
    // Every design step reads the reduced sets through their patches: designing the same sets
    // written out whole gives the same records.
    Project p = fixture::run_building(3, 2, 3.0);
    p.design.llr = true;
    const auto o = run_analysis(p);
    ASSERT_TRUE(o) << o.error();
    const std::vector<const fea::ResultSet*> plain = design_combo_results(p.combos, *o);
    const ReducedSets r = reduce_live_load(p, *o, plain);
    ASSERT_FALSE(r.patches.empty());
    std::vector<fea::ResultSet> whole;
    whole.reserve(r.sets.size());
    for (const DesignSet& s : r.sets) {
        fea::ResultSet& w = whole.emplace_back(*s.set);
        for (std::size_t h = 0; h < 2; ++h) {
            if (h == 0 && w.kind == fea::ResultKind::Signed) continue;  // one table, the lower half's
            fea::Results& t = h == 0 ? w.max : w.min;
            for (std::size_t f = 0; f < t.member_forces.size(); ++f) {
                const auto st = stations_of(s.half(h), f);
                t.member_forces.set(f, st);
            }
            for (std::size_t j = 0; j < t.reactions.size(); ++j) t.reactions[j] = *reaction_of(s.half(h), j);
        }
    }
    std::vector<const fea::ResultSet*> whole_sets;
    for (const fea::ResultSet& w : whole) whole_sets.push_back(&w);
    // some column really is reduced
    bool changed = false;
    for (std::size_t n = 0; n < whole.size(); ++n)
        for (std::size_t f = 0; f < fea::upper(whole[n]).member_forces.size(); ++f)
            changed = changed || !std::ranges::equal(fea::upper(whole[n]).member_forces[f],
                                                     fea::upper(*plain[n]).member_forces[f]);
    EXPECT_TRUE(changed);

    const DesignResults a = design_members(p, *o, r.sets, {});
    const DesignResults b = design_members(p, *o, whole_sets);
    ASSERT_EQ(a.ratios.size(), b.ratios.size());
    for (std::size_t f = 0; f < a.ratios.size(); ++f)
        if (!std::isnan(a.ratios[f]) || !std::isnan(b.ratios[f])) {
            EXPECT_EQ(a.ratios[f], b.ratios[f]) << f;
        }
    EXPECT_EQ(a.notes, b.notes);
    ASSERT_EQ(a.columns.size(), b.columns.size());
    for (std::size_t k = 0; k < a.columns.size(); ++k) EXPECT_EQ(a.columns[k].pu, b.columns[k].pu);
    ASSERT_EQ(a.foundations.size(), b.foundations.size());
    for (std::size_t k = 0; k < a.foundations.size(); ++k) EXPECT_EQ(a.foundations[k].pu, b.foundations[k].pu);
    ASSERT_EQ(a.slabs.size(), b.slabs.size());
    for (std::size_t k = 0; k < a.slabs.size(); ++k) EXPECT_EQ(a.slabs[k].ratio, b.slabs[k].ratio);
    std::vector<std::string> na, nb;
    const auto pa = check_punching(p, r.sets, na);
    const auto pb = check_punching(p, plain_design_sets(whole_sets), nb);
    ASSERT_EQ(pa.size(), pb.size());
    for (std::size_t k = 0; k < pa.size(); ++k) EXPECT_EQ(pa[k].ratio, pb[k].ratio);
}

TEST(DesignRun, FloorChecksAndDriftTableOfAnAnalysedBuilding) {
    // Two storeys of one 6 × 6 m bay with rigid floors and seismic loads: diaphragms in X and Y
    // at both floors, b = 6·80/79 m across either direction; the drift table and the
    // irregularities kept with the results are those the windows would take.
    Project p = fixture::run_building(2, 1, 3.0);
    const auto o = run_analysis(p);
    ASSERT_TRUE(o) << o.error();
    const DesignResults d = run_design(p, *o);
    ASSERT_TRUE(d.diaphragm);
    ASSERT_EQ(d.diaphragm->storeys.size(), 4u);
    for (const DiaphragmStorey& s : d.diaphragm->storeys) EXPECT_NEAR(s.width, 6.0 * 80 / 79, 1e-9);
    EXPECT_TRUE(d.diaphragm->collectors.empty());  // no walls
    const auto drift = storey_drift_rows(p, o->analysis_results.sets);
    EXPECT_FALSE(drift.empty());
    ASSERT_EQ(d.drift.size(), drift.size());
    for (std::size_t k = 0; k < drift.size(); ++k) EXPECT_EQ(d.drift[k].drift_mm, drift[k].drift_mm);
    EXPECT_TRUE(d.irregularities.weak_storey);
    EXPECT_FALSE(d.irregularities.reentrant);
    // without an equivalent-lateral-force result there is no diaphragm record
    AnalysisOutput no_elf = *o;
    no_elf.elf.clear();
    EXPECT_FALSE(run_design(p, no_elf).diaphragm);
}

// The notes of failing connections name the beam end by the letter the records and the
// checklist hold.
TEST(DesignRun, ConnectionNotesNameTheEndAsTheRecordsHoldIt) {
    DesignResults d;
    ShearTabConnection tab;
    tab.beam = 4;
    tab.end = 'j';
    tab.ratio = 1.25;
    tab.note = "perbesar pelat";
    d.connections.shear_tabs = {tab};
    EndPlateConnection plate;
    plate.beam = 2;
    plate.end = 'i';
    plate.ratio = 1.5;
    d.connections.end_plates = {plate};
    connection_notes(d);
    ASSERT_EQ(d.notes.size(), 2u);
    EXPECT_EQ(d.notes[0], "Sambungan geser balok 5 ujung j: rasio 1.25 — perbesar pelat");
    EXPECT_EQ(d.notes[1],
              "Sambungan pelat ujung 4E balok 3 ujung i: rasio 1.50 — perbesar baut/pelat atau profil kolom.");
}
