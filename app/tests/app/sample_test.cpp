// The start-up sample building analysed end to end: the run succeeds, and its equivalent lateral
// force, base reactions and scaled response spectrum agree with a hand calculation of SNI 1726.

#include "analysis/build.hpp"
#include "app/app.hpp"
#include "app/menus.hpp"
#include "app/review_panel.hpp"
#include "design/rccolumn.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include "app/frame_update.hpp"
#include "fixtures/app_fixture.hpp"
#include "fixtures/run_building.hpp"
#include "io/project_io.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <variant>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Member sizes of the generated building, m.
struct Sizes {
    double column = 0.0;  // square column side
    double beam_b = 0.0;  // floor beam width
    double beam_h = 0.0;  // floor beam depth
    double slab_t = 0.0;  // slab thickness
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
        EXPECT_NEAR(std::abs(fea::upper(*set).totals[c]), elf.base_shear, 1e-6 * elf.base_shear);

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
    ASSERT_EQ(app.doc.project.info.name, "Contoh portal 3D");
    analyse_project(app.doc, app.results, app.ws, app.session);
    ASSERT_TRUE(app.results.analysis) << (app.session.message ? app.session.message->body : std::string("no message"));
    EXPECT_FALSE(app.session.message);
    EXPECT_FALSE(app.results.last_error);
    expect_elf_by_hand(app.doc.project, *app.results.analysis);
}

// ---------------------------------------------------------------- design of the sample

namespace {

constexpr double kPi = 3.14159265358979323846;

// SNI 2847:2019 by hand for one beam zone without torsion, ordinary frame, bars of db.
// Flexure: Rn = Mu/(0.9 b d²), ρ = 0.85fc'/fy (1 − √(1 − 2Rn/0.85fc')), As ≥ ρmin b d,
// n = max(⌈As/Ab⌉, 2), φMn = 0.9 n Ab fy (d − a/2); shear: Vc = 0.17√fc' b d,
// s = Av fyt d / Vs,req within s max, rounded down to 25 mm; ratio Vu/(0.75 (Vc + Vs)).
double hand_beam_zone(double b, double h, double c, double ds, double db, double fc, double fy, double fyt,
                      double mu_neg, double mu_pos, double vu) {
    const double d = h - c - ds - db / 2, ab = kPi * db * db / 4, av = 2 * kPi * ds * ds / 4;
    double ratio = 0.0;
    for (const double mu : {mu_neg, mu_pos}) {
        if (mu <= 0) continue;
        const double rn = mu * 1e6 / (0.9 * b * d * d);
        const double rho = 0.85 * fc / fy * (1 - std::sqrt(1 - 2 * rn / (0.85 * fc)));
        const double as = std::max(rho, std::max(0.25 * std::sqrt(fc) / fy, 1.4 / fy)) * b * d;
        const double n = std::max(std::ceil(as / ab), 2.0);
        const double a = n * ab * fy / (0.85 * fc * b);
        ratio = std::max(ratio, mu / (0.9 * n * ab * fy * (d - a / 2) / 1e6));
    }
    const double vc = 0.17 * std::sqrt(fc) * b * d / 1000, vs_req = std::max(vu / 0.75 - vc, 0.0);
    const double s_max = vs_req > 0.33 * std::sqrt(fc) * b * d / 1000 ? std::min(d / 4, 300.0) : std::min(d / 2, 600.0);
    const double need = vs_req * 1000 / (fyt * d);
    const double s = std::max(25 * std::floor(std::min(need > 0 ? av / need : s_max, s_max) / 25), 50.0);
    const double vs = std::min(d * av * fyt / s / 1000, 0.66 * std::sqrt(fc) * b * d / 1000);
    return std::max(ratio, vu / (0.75 * (vc + vs)));
}

// φMn (kN·m) at Pu (kN) of bars at depths y from the centroid (towards the compressed face), by
// bisection on the neutral axis c until φ·ΣF = Pu (SNI 2847 §22.2, φ from §21.2.2).
double hand_phi_mn(double depth, double width, const std::vector<double>& ys, double ab, double fc, double fy,
                   double pu) {
    const double es = 200000, b1 = fc <= 28 ? 0.85 : std::max(0.85 - 0.05 * (fc - 28) / 7, 0.65);
    double dt = 0;
    for (const double y : ys) dt = std::max(dt, depth / 2 - y);
    const auto at = [&](double c, double& n, double& m) {
        const double a = std::min(b1 * c, depth);
        n = 0.85 * fc * a * width;
        m = n * (depth / 2 - a / 2);
        for (const double y : ys) {
            const double di = depth / 2 - y;
            double fs = std::clamp(es * 0.003 * (c - di) / c, -fy, fy);
            if (di < a) fs -= 0.85 * fc;
            n += fs * ab;
            m += fs * ab * y;
        }
        const double et = 0.003 * (dt - c) / c, ey = fy / es;
        return et <= ey ? 0.65 : et >= ey + 0.003 ? 0.9 : 0.65 + 0.25 * (et - ey) / 0.003;
    };
    double lo = 1e-3, hi = 1.6 * depth, n = 0, m = 0;
    for (int k = 0; k < 200; ++k) {
        const double c = (lo + hi) / 2;
        (at(c, n, m) * n / 1000 > pu ? hi : lo) = c;
    }
    const double phi = at(lo, n, m);
    return phi * m / 1e6;
}

}  // namespace

// The sample designs end to end; one beam zone and one column are checked by hand.
TEST(Sample, DesignsEveryMemberEndToEnd) {
    Project p = new_project();
    ASSERT_TRUE(
        generate_from_wizard(StructureKind::ConcreteBuilding, wizard_defaults_of(StructureKind::ConcreteBuilding), p)
            .ok());
    const auto out = run_analysis(p);
    ASSERT_TRUE(out.ok()) << out.error();
    const auto sets = design_combo_results(p.combos, *out);
    ASSERT_FALSE(sets.empty());
    const DesignResults full = design_members(p, *out, sets);
    ASSERT_EQ(full.ratios.size(), p.frames.size());
    for (std::size_t f = 0; f < p.frames.size(); ++f) EXPECT_TRUE(std::isfinite(full.ratios[f])) << "frame " << f;
    EXPECT_FALSE(full.beams.empty());
    EXPECT_FALSE(full.columns.empty());
    // one footing under every vertically held joint, each sized for its column's load
    const std::size_t held =
        std::size_t(std::count_if(p.joints.begin(), p.joints.end(), [](const PJoint& j) { return j.restraint[2]; }));
    ASSERT_EQ(full.foundations.size(), held);
    for (const FoundationDesign& f : full.foundations) {
        EXPECT_TRUE(std::isfinite(f.ratio)) << "joint " << f.joint;
        EXPECT_GT(f.ps, 0.0);
        EXPECT_GE(f.b_mm, 800.0);
        EXPECT_LE(f.ratio_soil, 1.0 + 1e-12);
    }

    // ordinary frame, fixed D19 bars: the hand calculations below
    p.design.ductility = 0;
    p.design.auto_dia = false;
    p.design.d_beam = 19;
    p.design.d_column = 19;
    const DesignResults d = design_members(p, *out, sets);
    const DesignPrefs& pr = p.design;

    // the first beam whose support I has no torsion design
    bool beam_checked = false;
    for (const BeamDesign& b : d.beams) {
        const FrameSection& s = p.sections[b.section];
        const double fc = p.materials[s.material].strength / 1000;
        double mu_neg = 0, mu_pos = 0, vu = 0, tu = 0;
        for (const auto* set : sets)
            for (std::size_t k = 0; k <= 2; ++k) {
                const auto& mn = set->min.member_forces[b.frame][k];
                const auto& mx = fea::upper(*set).member_forces[b.frame][k];
                mu_neg = std::max(mu_neg, -mn[5]);
                mu_pos = std::max(mu_pos, mx[5]);
                vu = std::max({vu, std::abs(mn[1]), std::abs(mx[1])});
                tu = std::max({tu, std::abs(mn[3]), std::abs(mx[3])});
            }
        // φTth = 0.75·0.083·√fc'·Acp²/pcp (SNI 2847 §22.7.4.1)
        const double tth = 0.75 * 0.083 * std::sqrt(fc) * std::pow(b.b * b.h, 2) / (2 * (b.b + b.h)) / 1e6;
        if (tu > tth || b.b >= 3 * b.h) continue;
        const double c = std::max(std::min(s.rebar.cover, 100.0), pr.cover_beam);
        const double hand =
            hand_beam_zone(b.b, b.h, c, pr.d_stirrup, 19, fc, pr.fy_main, pr.fy_stirrup, mu_neg, mu_pos, vu);
        EXPECT_NEAR(b.zones[0].ratio, hand, 1e-9 * std::max(hand, 1.0)) << "beam frame " << b.frame;
        EXPECT_GT(mu_neg + mu_pos, 0.0);
        beam_checked = true;
        break;
    }
    EXPECT_TRUE(beam_checked);

    // the first column that is not slender: the load contour over its four end points per set
    bool column_checked = false;
    for (const ColumnDesign& c : d.columns) {
        if (c.delta3 != 1.0 || c.delta2 != 1.0) continue;
        const FrameSection& s = p.sections[c.section];
        const double fc = p.materials[s.material].strength / 1000;
        const double e = pr.cover_column + pr.d_stirrup + c.bar_d / 2;
        std::vector<double> us, vs;
        for (const auto& [u, v] : rect_bar_positions(c.b, c.h, e, c.n_bars)) {
            us.push_back(u);
            vs.push_back(v);
        }
        const double ab = kPi * c.bar_d * c.bar_d / 4, ag = c.b * c.h;
        const double as = us.size() * ab;
        const double pmax = 0.8 * 0.65 * (0.85 * fc * (ag - as) + pr.fy_main * as) / 1000;  // §22.4.2.1
        double pm = 0, vu = 0, p_min = 1e300;
        for (const auto* set : sets)
            for (const bool last : {false, true}) {
                const auto& a = set->min.member_forces[c.frame];
                const auto& b = fea::upper(*set).member_forces[c.frame];
                const auto& sa = last ? a.back() : a.front();
                const auto& sb = last ? b.back() : b.front();
                const double m3 = std::max(std::abs(sa[5]), std::abs(sb[5]));
                const double m2 = std::max(std::abs(sa[4]), std::abs(sb[4]));
                vu = std::max({vu, std::abs(sa[1]), std::abs(sa[2]), std::abs(sb[1]), std::abs(sb[2])});
                for (const double pu : {-sa[0], -sb[0]}) {
                    p_min = std::min(p_min, pu);
                    const double mn3 = hand_phi_mn(c.h, c.b, us, ab, fc, pr.fy_main, pu);
                    const double mn2 = hand_phi_mn(c.b, c.h, vs, ab, fc, pr.fy_main, pu);
                    pm = std::max(pm, std::max(std::pow(std::pow(m2 / mn2, 1.15) + std::pow(m3 / mn3, 1.15), 1 / 1.15),
                                               pu / pmax));
                }
            }
        // Vc = 0.17(1 + Nu/14Ag)√fc' b d (§22.5.6.1), two tie legs
        const double dd = c.h - e;
        const double vc = 0.17 * (1 + std::max(p_min, 0.0) * 1000 / (14 * ag)) * std::sqrt(fc) * c.b * dd / 1000;
        const double vs_t = dd * 2 * kPi * pr.d_stirrup * pr.d_stirrup / 4 * pr.fy_stirrup / c.tie_s / 1000;
        ASSERT_GE(p_min, 0.0) << "a column in tension";
        const double hand = std::max(pm, vu / (0.75 * (vc + vs_t)));
        EXPECT_NEAR(c.ratio, hand, 0.01 * hand) << "column frame " << c.frame;
        EXPECT_LE(c.ratio, 1.0);
        column_checked = true;
        break;
    }
    EXPECT_TRUE(column_checked);
}

TEST(Sample, F5AnalysesAndDesignsThroughTheApplication) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    analyse_and_design(app);
    ASSERT_TRUE(app.results.analysis) << (app.session.message ? app.session.message->body : std::string("no message"));
    ASSERT_TRUE(app.results.design);
    const DesignResults& d = *app.results.design;
    ASSERT_EQ(d.ratios.size(), app.doc.project.frames.size());
    for (std::size_t f = 0; f < app.doc.project.frames.size(); ++f)
        EXPECT_TRUE(std::isfinite(d.ratios[f])) << "frame " << f;
    // the design run's own steps over the beam-and-slab sample: beams frame into every column
    // joint (no punching), no walls (no coupling beams), no springs (no raft)
    EXPECT_TRUE(d.punching.empty());
    EXPECT_TRUE(d.coupling_beams.empty());
    EXPECT_FALSE(d.raft);
    // the member design for the same sets is where the run starts
    const DesignResults members = design_members(app.doc.project, *app.results.analysis,
                                                 design_combo_results(app.doc.project.combos, *app.results.analysis));
    for (const DeepBeamCheck& r : d.deep_beams) EXPECT_GE(d.ratios[r.frame], members.ratios[r.frame]);
    // the sample is analysed for seismic loads: its system row is kept as a notice
    ASSERT_TRUE(app.doc.project.seismic.enabled);
    ASSERT_FALSE(app.results.seismic_checklist.empty());
    for (const ComplianceItem& r : app.results.seismic_checklist) EXPECT_EQ(r.group, k_group_seismic);
    EXPECT_EQ(app.results.seismic_checklist.front().title, "Sistem penahan gaya seismik");
}

// The sample's storey drift exceeds its limit: every screen that reports the run says so by
// name beside the element text, and the failing-members window opens.
TEST(Sample, F5OutcomeNamesTheFailingDriftCheck) {
    Sandbox box;
    App app = app_new({nullptr, std::nullopt, box.path(), 0});
    analyse_and_design(app);
    ASSERT_TRUE(app.results.design);
    const GlobalFailures g = failing_global_checks(compliance_checklist(app.doc, app.results));
    ASSERT_GT(g.drift, 0u);
    EXPECT_TRUE(app.win.failing.open);
    const std::vector<std::string> notes = notification_texts(app);
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().rfind("Analisa + desain selesai: ", 0), 0u);
    EXPECT_NE(notes.back().find("desain belum lulus — "), std::string::npos);
    EXPECT_NE(notes.back().find("simpangan"), std::string::npos);
    const StatusBar bar = status_bar_model(app.doc, app.results, app.ws, app.session);
    EXPECT_NE(bar.design.find("simpangan"), std::string::npos);
    EXPECT_EQ(bar.design_colour, k_status_red);
}

// The benchmarks' 20-storey building, written to a file and opened through File › Open, passes
// the model check and F5 analyses and designs it.
TEST(SampleModels, BenchBuildingOpensAndRunsThroughTheProgram) {
    Sandbox sb;
    const std::filesystem::path file = sb.path() / "gedung20.tvq";
    {
        const auto text = write_project_pretty(fixture::run_building(20, 6, 2.0));
        ASSERT_TRUE(text) << text.error();
        std::ofstream(file, std::ios::binary) << *text;
    }
    set_file_dialogs(
        {[&](const std::vector<std::string>&) -> std::optional<std::filesystem::path> { return file; }, {}});
    App app = app_with(new_project());
    const auto open = std::find_if(file_menu_entries().begin(), file_menu_entries().end(),
                                   [](const MenuEntry& e) { return std::string(e.label_en) == "Open (Ctrl+O)"; });
    ASSERT_NE(open, file_menu_entries().end());
    run_menu_entry(app, *open);
    process_pending_files(app);
    ASSERT_EQ(app.doc.project.frames.size(), fixture::run_building(20, 6, 2.0).frames.size());
    EXPECT_EQ(app.doc.file_path, "gedung20.tvq");
    handle_shortcuts(app, KeyInput{{Key::F5}, false, {}});
    ASSERT_TRUE(app.results.validation.has_value());
    for (const ModelIssue& i : app.results.validation->issues) EXPECT_NE(i.severity, IssueSeverity::Error) << i.message;
    ASSERT_TRUE(app.results.analysis.has_value()) << app.results.last_error.value_or("");
    ASSERT_TRUE(app.results.design.has_value());
    EXPECT_EQ(app.ws.workflow_tab, WorkflowTab::Review);
    EXPECT_FALSE(app.results.design->beams.empty());
    EXPECT_FALSE(app.results.design->columns.empty());
}
