// The start-up sample building analysed end to end: the run succeeds, and its equivalent lateral
// force, base reactions and scaled response spectrum agree with a hand calculation of SNI 1726.

#include "app/app.hpp"
#include "analysis/build.hpp"
#include "project/doc.hpp"
#include "wizard/wizard.hpp"

#include "fixtures/app_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <variant>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Member sizes of the generated building, m.
struct Sizes {
    double column = 0.0;    // square column side
    double beam_b = 0.0;    // floor beam width
    double beam_h = 0.0;    // floor beam depth
    double slab_t = 0.0;    // slab thickness
};

shape::Rect rect_of(const Project& p, std::size_t frame) {
    const auto* r = std::get_if<shape::Rect>(&p.sections[p.frames[frame].section].shape);
    return r ? *r : shape::Rect{};
}

// Reads the sizes off the model: a base column, a level-1 beam and the first slab.
Sizes sizes_of(const Project& p) {
    Sizes s;
    for (std::size_t k = 0; k < p.frames.size(); ++k) {
        const Vec3 a = p.joints[p.frames[k].i].pos, b = p.joints[p.frames[k].j].pos;
        if (s.column == 0.0 && a.z == 0.0 && b.z > 0.0) s.column = rect_of(p, k).b / 1000.0;
        if (s.beam_h == 0.0 && a.z == 4.0 && b.z == 4.0) {
            s.beam_b = rect_of(p, k).b / 1000.0;
            s.beam_h = rect_of(p, k).h / 1000.0;
        }
    }
    s.slab_t = p.slab_types[p.areas.at(0).slab].thickness_mm / 1000.0;
    return s;
}

// Seismic weight W above the base (kN) of the 3 × 2 bay, 6 m grid building of storeys 4, 3.6,
// 3.6, 3.6 m, concrete 24 kN/m³, SDL 1.5 kN/m² on all four floors, live 2.5 kN/m² on the three
// lower floors, walls 2.5 kN/m² × (3.6 − beam depth) on the 10 edge beams (60 m) of levels 1–3,
// parapet 2.5 kN/m² × 1 m on the roof edge. Masses at the base joints do not count: half the
// first-storey columns, the tie beams and their walls.
double hand_weight(const Sizes& s, double live_factor) {
    const double gamma = 24.0, plan = 18.0 * 12.0, edge = 60.0;
    const double column_area = s.column * s.column;
    const double columns = 12.0 * column_area * gamma * (0.5 * 4.0 + 3.0 * 3.6);
    const double beams = 4.0 * 17.0 * 6.0 * s.beam_b * s.beam_h * gamma;
    const double slabs = 4.0 * plan * s.slab_t * gamma;
    const double sdl = 4.0 * plan * 1.5;
    const double live = live_factor * 3.0 * plan * 2.5;
    const double walls = 3.0 * edge * 2.5 * (3.6 - s.beam_h);
    const double parapet = edge * 2.5 * 1.0;
    return columns + beams + slabs + sdl + live + walls + parapet;
}

// SNI 1726:2019, site SD, Ss 0.8, S1 0.4: Fa = 1.2 − 0.1·(0.8 − 0.75)/0.25 = 1.18 (Table 6),
// SDS = 2/3 · 1.18 · 0.8 = 0.629333; Fv = 1.9, SD1 = 2/3 · 1.9 · 0.4 = 0.506667 (Table 7): KDS D.
// hn = 14.8 m, Ta = 0.0466 · 14.8^0.9 = 0.5268 s; Cu = 1.4, so T ≤ 0.7376 s and
// SD1 / (T · R/Ie) ≥ 0.506667 / (0.7376 · 8) = 0.0859 > SDS / (R/Ie): Cs = 0.629333 / 8 = 0.078667
// (above 0.044 · SDS · Ie = 0.0277) whatever the modal period.
constexpr double k_sds = 2.0 / 3.0 * 1.18 * 0.8;
constexpr double k_cs = k_sds / 8.0;

double live_mass_factor(const Project& p) {
    for (const MassCase& m : p.modal.mass_cases)
        if (m.name == "LIVE") return m.factor;
    return 0.0;
}

void expect_elf_by_hand(const Project& p, const AnalysisOutput& out) {
    const double w = hand_weight(sizes_of(p), live_mass_factor(p));
    ASSERT_EQ(out.elf.size(), 2u);
    for (const auto& [dir, elf] : out.elf) {
        SCOPED_TRACE(std::string(1, dir));
        EXPECT_EQ(elf.coefficients.sdc, 'D');
        EXPECT_NEAR(elf.coefficients.sds, k_sds, 1e-9);
        EXPECT_NEAR(elf.hn, 14.8, 1e-9);
        EXPECT_NEAR(elf.ta, 0.0466 * std::pow(14.8, 0.9), 1e-9);
        EXPECT_NEAR(elf.cs, k_cs, 1e-9);
        EXPECT_NEAR(elf.weight, w, 1e-6 * w);
        EXPECT_NEAR(elf.base_shear, k_cs * w, 1e-6 * w);
        EXPECT_EQ(elf.stories.size(), 4u);

        // the static case is in equilibrium with its base reactions
        const std::size_t c = dir == 'Y' ? 1 : 0;
        const auto* set = fea::find_result(out.analysis_results, std::string("E") + dir);
        ASSERT_NE(set, nullptr);
        EXPECT_NEAR(std::abs(set->max.totals[c]), elf.base_shear, 1e-6 * elf.base_shear);

        // the response spectrum is scaled up to at least the static base shear (SNI 1726 §7.9.1.4)
        const std::string rs = std::string("RS") + dir;
        const auto* spectral = fea::find_result(out.analysis_results, rs);
        ASSERT_NE(spectral, nullptr) << rs;
        const double v_rs = std::abs(spectral->min.totals[c]);
        EXPECT_GE(v_rs, elf.base_shear * (1.0 - 1e-6));
        for (const auto& [name, f] : out.spectral_scale) {
            if (name == rs && f > 1.0) {
                EXPECT_NEAR(v_rs, elf.base_shear, 1e-6 * elf.base_shear);
            }
        }
    }
}

}  // namespace

TEST(Sample, HandCalculationOfTheUnsizedBuilding) {
    // the sample of the wizard's defaults with the preliminary sizing off: K 600×600, B 300×500,
    // 120 mm slabs: W = 1327.104 + 1468.8 + 2488.32 + 1296 + 1395 + 150 = 8125.224 kN (no live mass)
    WizardParams w = wizard_defaults_of(StructureKind::ConcreteBuilding);
    w.auto_sizes = false;
    Project p = new_project();
    ASSERT_TRUE(generate_from_wizard(StructureKind::ConcreteBuilding, w, p).ok());
    const Sizes s = sizes_of(p);
    EXPECT_EQ(s.column, 0.6);
    EXPECT_EQ(s.beam_h, 0.5);
    EXPECT_EQ(s.slab_t, 0.12);
    EXPECT_NEAR(hand_weight(s, 0.0), 8125.224, 1e-9);

    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    expect_elf_by_hand(p, *out);
}

TEST(Sample, FirstStartAnalysesThroughTheApplication) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    ASSERT_EQ(app.project.info.name, "Contoh portal 3D");
    analyse_project(app);
    ASSERT_TRUE(app.analysis) << (app.message ? app.message->body : std::string("no message"));
    EXPECT_FALSE(app.message);
    EXPECT_FALSE(app.last_error);
    expect_elf_by_hand(app.project, *app.analysis);
}
