#include "checks/compliance.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "fixtures/run_building.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

using namespace tavik;

TEST(Compliance, SeismicSystemLimitsOfTable12) {
    struct Case {
        const char* system;
        char sdc;
        double hn;
        bool ok;
        const char* text;
    };
    const Case cases[] = {
        {"SRPMM beton", 'C', 500.0, true, "KDS C: tanpa batas tinggi (TB)"},
        {"SRPMM Beton", 'D', 3.0, false, "tidak diizinkan (TI) untuk KDS D"},
        {"SRPMB beton", 'B', 3.0, true, "KDS B: tanpa batas tinggi (TB)"},
        {"SRPMB beton", 'C', 3.0, false, "tidak diizinkan (TI) untuk KDS C"},
        {"SRPMM baja", 'D', 10.0000005, true, "KDS D: hn ≤ 10 m"},
        {"SRPMM baja", 'D', 10.01, false, "KDS D: hn ≤ 10 m"},
        {"SRPMM baja", 'E', 5.0, false, "tidak diizinkan (TI) untuk KDS E"},
        {"Dinding geser beton khusus", 'F', 30.0, true, "KDS F: hn ≤ 30 m"},
        {"Dinding geser beton khusus", 'E', 50.0, false, "KDS E: hn ≤ 48 m"},
        {"SRBE baja", 'D', 48.0, true, "KDS D: hn ≤ 48 m"},
        {"Sistem ganda SRPMK + dinding geser", 'F', 200.0, true, "KDS F: tanpa batas tinggi (TB)"},
        // an ordinary steel moment frame matches no family
        {"SRPMB baja", 'D', 100.0, true, "periksa Tabel 12 secara manual untuk sistem ini"},
        {"SRPMB baja", 'A', 100.0, true, "periksa Tabel 12 secara manual untuk sistem ini"},
        // a letter past E takes the F slot
        {"SRBKK", 'X', 31.0, false, "KDS X: hn ≤ 30 m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.system) + " " + c.sdc);
        const auto [ok, text] = seismic_system_limit(label_traits(c.system).family, c.sdc, c.hn);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(text, c.text);
    }
}

namespace {

Project checklist_project() {
    Project p;
    p.cases.clear();
    for (const auto& [name, kind] : {std::pair{"D", CaseKind::Dead},
                                     {"SD", CaseKind::SuperDead},
                                     {"L", CaseKind::Live},
                                     {"Lr", CaseKind::RoofLive},
                                     {"E", CaseKind::Quake},
                                     {"W", CaseKind::Wind}}) {
        PCase c;
        c.name = name;
        c.kind = kind;
        p.cases.push_back(c);
    }
    return p;
}

PCombo combo(const std::string& name, std::vector<std::pair<std::string, double>> terms) {
    PCombo c;
    c.name = name;
    for (const auto& [n, f] : terms) c.terms.push_back({combo_term::Case{n}, f});
    return c;
}

const ComplianceItem* row(const std::vector<ComplianceItem>& rows, const std::string& title) {
    for (const ComplianceItem& r : rows)
        if (r.title == title) return &r;
    return nullptr;
}
// The same from a list that is gone after the call: a copy of the row.
std::optional<ComplianceItem> row(std::vector<ComplianceItem>&& rows, const std::string& title) {
    if (const ComplianceItem* r = row(rows, title)) return *r;
    return std::nullopt;
}

}  // namespace

TEST(Checklist, SeismicOffAndNoCombinations) {
    const Project p = checklist_project();
    const AnalysisOutput o;
    const auto rows = build_compliance_checklist(p, o, nullptr);
    ASSERT_GE(rows.size(), 6u);
    EXPECT_EQ(rows[0].title, "Keseimbangan gaya (Σ beban = Σ reaksi)");
    EXPECT_EQ(rows[0].value, "galat maks 0.0e0");
    EXPECT_EQ(rows[0].verdict, ComplianceVerdict::Pass);
    const ComplianceItem* soil = row(rows, "Data tanah / daya dukung pondasi");
    ASSERT_TRUE(soil);
    EXPECT_EQ(soil->value, "qa umum 150 kPa");
    EXPECT_EQ(soil->note.rfind("Pondasi tanpa data didesain dengan qa asumsi 150 kPa", 0), 0u);
    const ComplianceItem* none = row(rows, "Kombinasi pembebanan");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->verdict, ComplianceVerdict::Fail);
    EXPECT_FALSE(row(rows, "1,4D"));
    EXPECT_FALSE(row(rows, "Kombinasi angin W"));
    std::size_t seismic = 0;
    for (const ComplianceItem& r : rows) seismic += r.group == k_group_seismic;
    EXPECT_EQ(seismic, 1u);
    EXPECT_EQ(row(rows, "Analisis gempa")->verdict, ComplianceVerdict::NotApplicable);
    EXPECT_EQ(rows.back().title, "Desain beton");
    EXPECT_EQ(rows.back().value, "belum dijalankan");
    EXPECT_EQ(rows.back().verdict, ComplianceVerdict::ManualCheck);
    // not-applicable rows are not counted
    EXPECT_EQ(compliance_summary(rows, false), "2 lulus · 1 tidak lulus · 0 perlu tindakan · 2 verifikasi manual");
    EXPECT_EQ(compliance_summary(rows, true), "2 pass · 1 fail · 0 action · 2 manual");
}

TEST(Checklist, ModelRows) {
    Project p = checklist_project();
    AnalysisOutput o;
    o.analysis_results.equilibrium.resize(2);
    o.analysis_results.equilibrium[0].relative_error = 1e-7;
    o.analysis_results.equilibrium[1].relative_error = 2.3e-7;
    o.warnings = {"Joint 4 tanpa kekakuan rotasi"};
    p.design.crack_beam = 0.36;
    p.design.qa_default = 150.02;
    auto rows = build_compliance_checklist(p, o, nullptr);
    EXPECT_EQ(rows[0].value, "galat maks 2.3e-7");
    EXPECT_EQ(rows[0].verdict, ComplianceVerdict::Pass);
    EXPECT_EQ(rows[1].value, "balok 0.36Ig, kolom 0.70Ig");
    EXPECT_EQ(rows[1].verdict, ComplianceVerdict::ActionNeeded);
    EXPECT_EQ(rows[2].title, "Peringatan model");
    EXPECT_EQ(rows[2].value, "Joint 4 tanpa kekakuan rotasi");
    EXPECT_EQ(row(rows, "Data tanah / daya dukung pondasi")->note, "Pastikan qa sesuai laporan penyelidikan tanah.");

    o.analysis_results.equilibrium[1].relative_error = std::nan("");
    rows = build_compliance_checklist(p, o, nullptr);
    EXPECT_EQ(rows[0].value, "galat maks 1.0e-7");        // NaN is passed over for the maximum ...
    EXPECT_EQ(rows[0].verdict, ComplianceVerdict::Fail);  // ... and fails
}

TEST(Checklist, RequiredCombinationRows) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, double>> terms;
        const char* present;  // the one presence row it satisfies, or none
    };
    const std::vector<Case> cases = {
        {"dead alone at 1.4", {{"D", 1.4}}, "1,4D"},
        {"1.4 with a live term", {{"D", 1.4}, {"L", 1.6}}, nullptr},
        {"roof live counts as live", {{"SD", 1.2}, {"Lr", 1.6}}, "1,2D + 1,6L"},
        {"quake with dead 1.2", {{"D", 1.2}, {"L", 1.0}, {"E", 1.0}}, "(1,2 + 0,2SDS)D + L ± ρE"},
        {"quake with dead 1.5", {{"D", 1.5}, {"E", 1.0}}, nullptr},
        {"quake with dead 0.9", {{"D", 0.9}, {"E", 1.0}}, "(0,9 − 0,2SDS)D ± ρE"},
        {"an unknown case name", {{"X", 1.4}}, nullptr},
    };
    const std::vector<std::string> titles = {"1,4D", "1,2D + 1,6L", "(1,2 + 0,2SDS)D + L ± ρE", "(0,9 − 0,2SDS)D ± ρE"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = checklist_project();
        p.seismic.enabled = true;
        p.combos = {combo("C", c.terms)};
        const auto rows = build_compliance_checklist(p, AnalysisOutput{}, nullptr);
        for (const std::string& t : titles) {
            const ComplianceItem* r = row(rows, t);
            ASSERT_TRUE(r) << t;
            const bool want = c.present && t == c.present;
            EXPECT_EQ(r->value, want ? "ada" : "tidak ada") << t;
            EXPECT_EQ(r->verdict, want ? ComplianceVerdict::Pass : ComplianceVerdict::Fail) << t;
        }
        // no combination uses the wind case
        EXPECT_TRUE(row(rows, "Kombinasi angin W"));
    }
    // seismic analysis off: the two seismic presence rows are absent
    Project off = checklist_project();
    off.combos = {combo("C", {{"D", 1.4}, {"W", 1.0}})};
    const auto rows = build_compliance_checklist(off, AnalysisOutput{}, nullptr);
    EXPECT_FALSE(row(rows, "(1,2 + 0,2SDS)D + L ± ρE"));
    EXPECT_FALSE(row(rows, "Kombinasi angin W"));
}

// Wind storey forces summing 100 kN in X against ELF V = 100 kN with ρ = 1.0 (equal: seismic
// governs), and 300 kN in Y against 100·1.0 (wind governs).
TEST(Checklist, WindAgainstSeismicBaseShear) {
    Project p = checklist_project();
    p.combos = {combo("C", {{"D", 1.4}})};
    p.seismic.input.rho = 1.0;
    AnalysisOutput o;
    o.wind_levels = {{3.5, 0, 0, 40, 'X'}, {7.0, 0, 0, 60, 'X'}, {3.5, 0, 0, 300, 'Y'}};
    fea::ElfResult e;
    e.base_shear = 100;
    o.elf = {{'X', e}, {'Y', e}};
    const auto rows = build_compliance_checklist(p, o, nullptr);
    const ComplianceItem* x = row(rows, "Geser dasar angin vs gempa arah X");
    const ComplianceItem* y = row(rows, "Geser dasar angin vs gempa arah Y");
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->value, "W = 100 kN, ρE = 100 kN → gempa menentukan");
    EXPECT_EQ(x->note, "Angin tetap dikombinasikan; desain ditentukan gempa.");
    EXPECT_EQ(y->value, "W = 300 kN, ρE = 100 kN → ANGIN menentukan");
    EXPECT_EQ(x->verdict, ComplianceVerdict::Info);
}

// The default site (SD, Ss 0.6, S1 0.3): Fa 1.32, Fv 2.0, SDS 0.528, SD1 0.400, category D.
TEST(Checklist, SeismicOpeningRowsAndNotices) {
    Project p = checklist_project();
    p.seismic.enabled = true;
    p.combos = {combo("C", {{"D", 1.4}})};
    p.joints.resize(2);
    p.joints[1].pos.z = 14.0;
    const auto rows = build_compliance_checklist(p, AnalysisOutput{}, nullptr);
    const ComplianceItem* kds = row(rows, "Kategori desain seismik (KDS)");
    ASSERT_TRUE(kds);
    EXPECT_EQ(kds->value, "D (SDS=0.528, SD1=0.400)");
    const ComplianceItem* sys = row(rows, "Sistem penahan gaya seismik");
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->value, "SRPMK beton (R=8) (R=8, Ω0=3, Cd=5.5), hn = 14.0 m");
    EXPECT_EQ(sys->verdict, ComplianceVerdict::Pass);

    set_seismic_label(p.seismic, "SRPMM beton");
    EXPECT_EQ(row(build_compliance_checklist(p, AnalysisOutput{}, nullptr), "Sistem penahan gaya seismik")->verdict,
              ComplianceVerdict::Fail);
    // a system the table does not know is checked by hand, not passed
    set_seismic_label(p.seismic, "SRPMB baja");
    const auto manual = build_compliance_checklist(p, AnalysisOutput{}, nullptr);
    EXPECT_EQ(row(manual, "Sistem penahan gaya seismik")->verdict, ComplianceVerdict::ManualCheck);
    EXPECT_TRUE(row(manual, "Sistem penahan gaya seismik")->note.empty());

    // notices keep "Tabel 12" of the seismic group and drop the category and concrete rows
    const auto notices = seismic_notice_rows(manual);
    ASSERT_FALSE(notices.empty());
    EXPECT_EQ(notices[0].clause, "Tabel 12");
    for (const ComplianceItem& n : notices) {
        EXPECT_EQ(n.group, k_group_seismic);
        EXPECT_NE(n.clause, "§6.5");
    }
    EXPECT_TRUE(std::any_of(notices.begin(), notices.end(), [](const auto& n) { return n.clause == "§7.3.4"; }));
    EXPECT_FALSE(std::any_of(notices.begin(), notices.end(), [](const auto& n) { return n.clause == "§7.8.4.2"; }));

    EXPECT_EQ(shortest_number(8.0), "8");
    EXPECT_EQ(shortest_number(5.5), "5.5");
    EXPECT_EQ(shortest_number(0.0466), "0.0466");
}

// ---------------------------------------------------------------- seismic rows

namespace {

// A 2 × 2-bay frame of two 3 m storeys (x = 0, 5, 10; y = 0, 6, 12), seismic analysis on,
// with ELF records in X and Y of two storeys and joint displacements set by the test.
struct SeismicCase {
    Project p = checklist_project();
    AnalysisOutput o;

    SeismicCase() {
        p.seismic.enabled = true;
        for (double z : {0.0, 3.0, 6.0})
            for (double y : {0.0, 6.0, 12.0})
                for (double x : {0.0, 5.0, 10.0}) {
                    PJoint j;
                    j.pos = {x, y, z};
                    j.restraint.fill(z == 0.0);
                    p.joints.push_back(j);
                }
        const auto at = [](int ix, int iy, int iz) { return std::size_t(iz * 9 + iy * 3 + ix); };
        const auto frame = [&](std::size_t a, std::size_t b) {
            PFrame f;
            f.i = a;
            f.j = b;
            p.frames.push_back(f);
        };
        for (int iz = 0; iz < 2; ++iz)
            for (int k = 0; k < 9; ++k) frame(at(k % 3, k / 3, iz), at(k % 3, k / 3, iz + 1));
        for (int iz = 1; iz <= 2; ++iz)
            for (int a = 0; a < 3; ++a)
                for (int b = 0; b < 2; ++b) {
                    frame(at(b, a, iz), at(b + 1, a, iz));
                    frame(at(a, b, iz), at(a, b + 1, iz));
                }
        for (char dir : {'X', 'Y'}) {
            fea::ElfResult e;
            e.stories = {{3.0, 1000.0, 0.0, 100.0}, {6.0, 500.0, 0.0, 60.0}};
            o.elf.push_back({dir, e});
        }
    }

    // Case `name` with component `comp` of the joints at z = 3 and 6 set by their plan position.
    void displace(const std::string& name, std::size_t comp, const std::function<double(const Vec3&)>& d) {
        fea::ResultSet s;
        s.name = name;
        s.min.displacements.assign(p.joints.size(), fea::Six{});
        for (std::size_t j = 0; j < p.joints.size(); ++j)
            if (p.joints[j].pos.z > 0.0) s.min.displacements[j][comp] = d(p.joints[j].pos);
        o.analysis_results.sets.push_back(std::move(s));
    }
    std::vector<ComplianceItem> rows() const { return build_compliance_checklist(p, o, nullptr); }
};

}  // namespace

TEST(Checklist, TorsionAndStabilityPerDirection) {
    // Δmax/Δavg of the storey drifts at the two edges across the direction: edges y = 0 and 12 for X.
    // The upper storey moves with the lower one, so only z = 3 has a drift.
    struct Case {
        double (*d)(const Vec3&);
        const char* value;
        ComplianceVerdict verdict;
    };
    const Case cases[] = {
        {[](const Vec3& q) { return q.y < 1.0    ? 0.375
                                    : q.y > 11.0 ? 0.25
                                                 : 0.3; }, "Δmaks/Δrata = 1.20 (z=3.00 m, EX)",
         ComplianceVerdict::Pass},  // 0.375 / 0.3125 = 1.2 exactly: no suffix
        {[](const Vec3& q) { return q.y < 1.0    ? 0.013
                                    : q.y > 11.0 ? 0.007
                                                 : 0.01; },
         "Δmaks/Δrata = 1.30 (z=3.00 m, EX) → 1a", ComplianceVerdict::ActionNeeded},
        {[](const Vec3& q) { return q.y < 1.0    ? 0.015
                                    : q.y > 11.0 ? 0.005
                                                 : 0.01; },
         "Δmaks/Δrata = 1.50 (z=3.00 m, EX) → 1b", ComplianceVerdict::ActionNeeded},
    };
    for (const Case& c : cases) {
        SeismicCase s;
        s.displace("EX", 0, c.d);
        const auto rows = s.rows();
        SCOPED_TRACE(c.value);
        const ComplianceItem* t = row(rows, "Ketidakberaturan torsi arah X");
        ASSERT_TRUE(t);
        EXPECT_EQ(t->value, c.value);
        EXPECT_EQ(t->verdict, c.verdict);
        EXPECT_FALSE(row(rows, "Ketidakberaturan torsi arah Y"));  // no "EY" set: Y is skipped
        // one storey with a drift: no soft-storey comparison
        EXPECT_EQ(row(rows, "Ketidakberaturan kekakuan tingkat lunak arah X")->value, "tidak ada");
    }

    // θ = Δ·P·Ie / (V·h·Cd) with Δ = Cd·δ/Ie, so θ = δ·P/(V·h): P = 1500 kN, V = 160 kN, h = 3 m.
    struct Theta {
        double delta, cd;
        bool p_delta;
        const char* value;
        const char* requirement;
        ComplianceVerdict verdict;
    };
    const Theta thetas[] = {
        {0.016, 5.5, false, "θ maks = 0.050 (z=3.00 m)", "θ ≤ 0,10 tanpa P-Δ; θmax = 0.091", ComplianceVerdict::Pass},
        {0.048, 2.0, false, "θ maks = 0.150 (z=3.00 m)", "θ ≤ 0,10 tanpa P-Δ; θmax = 0.250",
         ComplianceVerdict::ActionNeeded},
        {0.048, 2.0, true, "θ maks = 0.150 (z=3.00 m)", "θ ≤ 0,10 tanpa P-Δ; θmax = 0.250", ComplianceVerdict::Pass},
        {0.048, 5.5, true, "θ maks = 0.150 (z=3.00 m)", "θ ≤ 0,10 tanpa P-Δ; θmax = 0.091", ComplianceVerdict::Fail},
    };
    for (const Theta& t : thetas) {
        SeismicCase s;
        s.p.seismic.input.cd = t.cd;
        s.p.design.p_delta = t.p_delta;
        s.displace("EX", 0, [&](const Vec3&) { return t.delta; });
        const auto rows = s.rows();
        const ComplianceItem* r = row(rows, "Koefisien stabilitas θ arah X");
        ASSERT_TRUE(r);
        SCOPED_TRACE(t.value);
        EXPECT_EQ(r->value, t.value);
        EXPECT_EQ(r->requirement, t.requirement);
        EXPECT_EQ(r->verdict, t.verdict);
        EXPECT_EQ(r->note.empty(), t.verdict != ComplianceVerdict::ActionNeeded);
    }
}

TEST(Checklist, MassIrregularityFromStoreyWeights) {
    struct Case {
        std::vector<double> w;  // bottom to top
        const char* value;
    };
    const Case cases[] = {
        {{100, 160, 100}, "ada"},   // 160 > 1.5·100 below
        {{200, 100}, "tidak ada"},  // the lighter top storey is not compared; 100 ≤ 1.5·200
        {{100, 100, 160}, "ada"},   // the top storey heavier than 150 % of the one below
        {{100, 140, 100}, "tidak ada"},
    };
    for (const Case& c : cases) {
        SeismicCase s;
        s.displace("EX", 0, [](const Vec3&) { return 0.01; });
        auto& st = s.o.elf[0].second.stories;
        st.clear();
        for (std::size_t k = 0; k < c.w.size(); ++k) st.push_back({3.0 * double(k + 1), c.w[k], 0.0, 10.0});
        const auto r = row(s.rows(), "Ketidakberaturan berat (massa)");
        ASSERT_TRUE(r);
        EXPECT_EQ(r->value, c.value) << c.w.size();
    }
    // without the X direction neither the mass nor the vertical-geometry row is there
    SeismicCase y_only;
    y_only.o.elf.erase(y_only.o.elf.begin());
    y_only.displace("EY", 1, [](const Vec3&) { return 0.01; });
    const auto rows = y_only.rows();
    EXPECT_FALSE(row(rows, "Ketidakberaturan berat (massa)"));
    EXPECT_FALSE(row(rows, "Ketidakberaturan geometri vertikal"));
    EXPECT_TRUE(row(rows, "Koefisien stabilitas θ arah Y"));
}

TEST(Checklist, DuctilityModalAndOrthogonalRows) {
    SeismicCase s;  // SS 0.6, S1 0.3, site SD: category D
    s.p.design.ductility = 1;
    auto rows = s.rows();
    EXPECT_EQ(row(rows, "Tingkat daktilitas vs KDS")->value, "SRPMM (KDS D)");
    EXPECT_EQ(row(rows, "Tingkat daktilitas vs KDS")->requirement, "min. SRPMK");
    EXPECT_EQ(row(rows, "Tingkat daktilitas vs KDS")->verdict, ComplianceVerdict::Fail);
    EXPECT_EQ(row(rows, "Partisipasi massa ragam")->verdict, ComplianceVerdict::ManualCheck);
    EXPECT_EQ(row(rows, "Simpangan antar tingkat")->value, "tidak ada hasil");

    s.o.analysis_results.modal = fea::ModalResult{};
    s.p.combos.push_back(combo("0.3E_X+E_Y", {{"E", 1.0}}));
    rows = s.rows();
    const ComplianceItem* modal = row(rows, "Partisipasi massa ragam");
    EXPECT_EQ(modal->value, "X 0.0%  Y 0.0%  (0 ragam)");
    EXPECT_EQ(modal->verdict, ComplianceVerdict::Fail);
    const ComplianceItem* orth = row(rows, "Kombinasi arah ortogonal 100% + 30%");
    EXPECT_EQ(orth->value, "dipakai");
    EXPECT_EQ(orth->verdict, ComplianceVerdict::Pass);
    // the orthogonal row ends the seismic group; the design rows follow
    const auto next = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return &r == orth; }) + 1;
    ASSERT_NE(next, rows.end());
    EXPECT_EQ(next->group, k_group_concrete);
}

TEST(Checklist, RedundancyFactorConditionB) {
    SeismicCase s;  // category D, two perimeter bays on every side of both levels
    s.p.seismic.input.rho = 1.0;
    EXPECT_EQ(row(s.rows(), "Faktor redundansi ρ")->verdict, ComplianceVerdict::Pass);
    s.p.seismic.input.rho = 1.3;
    EXPECT_EQ(row(s.rows(), "Faktor redundansi ρ")->verdict, ComplianceVerdict::Info);

    SeismicCase ax;
    ax.p.seismic.input.rho = 1.0;
    ax.o.torsion.push_back({'X', {{3.0, 0.01, 0.009, 1.0000001}}});
    EXPECT_EQ(row(ax.rows(), "Faktor redundansi ρ")->verdict, ComplianceVerdict::Fail);

    SeismicCase gap;  // one perimeter beam at z = 3 removed: one bay left on that side
    gap.p.seismic.input.rho = 1.0;
    const auto beam = std::find_if(gap.p.frames.begin(), gap.p.frames.end(), [&](const PFrame& f) {
        const Vec3 &a = gap.p.joints[f.i].pos, &b = gap.p.joints[f.j].pos;
        return a.z == 3.0 && b.z == 3.0 && a.y == 0.0 && b.y == 0.0;
    });
    ASSERT_NE(beam, gap.p.frames.end());
    gap.p.frames.erase(beam);
    const auto r = row(gap.rows(), "Faktor redundansi ρ");
    EXPECT_EQ(r->verdict, ComplianceVerdict::Fail);
    EXPECT_NE(r->note.find("pakai ρ = 1,3"), std::string::npos);
}

TEST(Checklist, ProhibitedIrregularitiesByCategory) {
    // extreme torsion (ratio 1.5) in Y only: edges x = 0 and x = 10
    const auto torsion_y = [](const Vec3& q) { return q.x < 1.0 ? 0.015 : q.x > 9.0 ? 0.005 : 0.01; };
    SeismicCase e;
    e.p.seismic.input.ss = 1.5;
    e.p.seismic.input.s1 = 0.8;  // S1 ≥ 0.75 at risk category II: category E
    e.displace("EY", 1, torsion_y);
    auto rows = e.rows();
    ASSERT_EQ(row(rows, "Kategori desain seismik (KDS)")->value.front(), 'E');
    const ComplianceItem* r = row(rows, "Ketidakberaturan yang dilarang");
    EXPECT_EQ(r->value, "H1b");
    EXPECT_EQ(r->verdict, ComplianceVerdict::Fail);
    EXPECT_TRUE(row(rows, "Kenaikan 25 % gaya kolektor dan sambungan diafragma"));
    EXPECT_EQ(row(rows, "Prosedur analisis untuk struktur tidak beraturan")->verdict, ComplianceVerdict::Fail);
    // weak storey not computed without design results
    EXPECT_EQ(row(rows, "Ketidakberaturan tingkat lemah (kuat lateral)")->value, "dihitung setelah desain");

    SeismicCase d;  // category D: torsion 1b is not prohibited
    d.displace("EY", 1, torsion_y);
    rows = d.rows();
    EXPECT_EQ(row(rows, "Ketidakberaturan yang dilarang")->value, "tidak ada");

    SeismicCase b;  // category B: no collector or procedure rows
    b.p.seismic.input.ss = 0.2;
    b.p.seismic.input.s1 = 0.08;
    b.displace("EY", 1, torsion_y);
    rows = b.rows();
    ASSERT_EQ(row(rows, "Kategori desain seismik (KDS)")->value.front(), 'B');
    EXPECT_FALSE(row(rows, "Kenaikan 25 % gaya kolektor dan sambungan diafragma"));
    EXPECT_FALSE(row(rows, "Prosedur analisis untuk struktur tidak beraturan"));
    // no area is a rigid diaphragm: the eccentricity row is information whatever `accidental` says
    EXPECT_EQ(row(rows, "Eksentrisitas tak terduga 5%")->verdict, ComplianceVerdict::Info);
}

// ---------------------------------------------------------------- design rows

namespace {

// A 6 m tie beam (frame 0) between two restrained joints with 400 × 400 columns above them
// (frames 1, 2); concrete fc' 25 MPa.
struct TieCase {
    Project p = checklist_project();
    DesignResults d;

    explicit TieCase(double b, double h) {
        fea::Material c;
        c.kind = MaterialKind::Concrete;
        c.strength = 25000.0;  // kPa
        p.materials = {c};
        FrameSection tie, col;
        tie.shape = shape::Rect{b, h};
        col.shape = shape::Rect{400, 400};
        p.sections = {tie, col};
        for (const Vec3& q : {Vec3{0, 0, 0}, Vec3{6, 0, 0}, Vec3{0, 0, 3}, Vec3{6, 0, 3}}) {
            PJoint j;
            j.pos = q;
            j.restraint.fill(q.z == 0.0);
            p.joints.push_back(j);
        }
        for (auto [i, j, s] : {std::tuple{0u, 1u, 0u}, {0u, 2u, 1u}, {1u, 3u, 1u}}) {
            PFrame f;
            f.i = i, f.j = j, f.section = s;
            p.frames.push_back(f);
        }
        for (std::size_t f : {1u, 2u}) {
            ColumnDesign cd;
            cd.frame = f, cd.b = 400, cd.h = 400, cd.pu = f == 1 ? -1000.0 : 600.0, cd.rho = 0.02;
            d.columns.push_back(cd);
        }
        BeamDesign bd;
        bd.frame = 0, bd.b = b, bd.h = h, bd.bar_d = 16;
        for (int z = 0; z < 3; ++z) {
            BeamZone zone;
            zone.n_top = 3, zone.n_bot = z == 1 ? 4 : 3;
            bd.zones.push_back(zone);
        }
        d.beams.push_back(bd);
    }
    std::vector<ComplianceItem> rows() const { return build_compliance_checklist(p, AnalysisOutput{}, &d); }
};

}  // namespace

TEST(Checklist, TieBeamRows) {
    // ln = 6000 − 200 − 200 = 5600 mm, needs 5600/20 = 280 mm: 250 × 400 gives rd = 280/250 = 1.12.
    TieCase t(250, 400);
    t.p.seismic.enabled = true;  // SDS 0.528, category D
    auto rows = t.rows();
    const ComplianceItem* dim = row(rows, "Sloof: dimensi terkecil ≥ jarak bersih kolom/20 (≤ 450 mm)");
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->value, "rasio 1.12 (elemen 1)");
    EXPECT_EQ(dim->verdict, ComplianceVerdict::Fail);
    // Pu = 1000 kN, Pt = 0.1·0.528·1000 = 52.8 kN; As = 6·π·16²/4 = 1206.4 mm² (smallest zone, 3 + 3 bars);
    // φTn = 0.9·1206.4·420 = 456.0 kN; φPn = 0.52·(1206.4·420 + 0.85·25·(100000 − 1206.4)) = 1355.1 kN;
    // rf = 52.8/456.0 = 0.116.
    const ComplianceItem* force = row(rows, "Sloof: gaya aksial ikat ±0,1·SDS·Pu kolom");
    ASSERT_TRUE(force);
    EXPECT_EQ(force->value, "rasio 0.12 (elemen 1); Pt = 0,1·0.528·1000 kN = 52.8 kN; φTn = 456 kN, φPn = 1355 kN");
    EXPECT_EQ(force->verdict, ComplianceVerdict::Pass);
    EXPECT_EQ(row(rows, "Sloof: sengkang tertutup s ≤ min(b/2, 300 mm)")->value, "1 sloof");

    // seismic off: information only, and no tie force
    TieCase off(250, 400);
    rows = off.rows();
    EXPECT_EQ(row(rows, "Sloof: dimensi terkecil ≥ jarak bersih kolom/20 (≤ 450 mm)")->verdict,
              ComplianceVerdict::Info);
    force = row(rows, "Sloof: gaya aksial ikat ±0,1·SDS·Pu kolom");
    EXPECT_EQ(force->verdict, ComplianceVerdict::Info);
    EXPECT_EQ(force->note.empty(), false);
    EXPECT_EQ(force->value.substr(0, 9), "rasio 0.0");
    EXPECT_EQ(row(rows, "Sloof: dimensi terkecil ≥ jarak bersih kolom/20 (≤ 450 mm)")->note,
              "Syarat untuk KDS C–F; informatif di sini.");

    // a 12 m clear span needs 450 mm, not 600: 450/300 = 1.50
    TieCase longer(300, 500);
    longer.p.joints[1].pos.x = longer.p.joints[3].pos.x = 12.4;  // ln = 12400 − 400 = 12000 mm
    EXPECT_EQ(row(longer.rows(), "Sloof: dimensi terkecil ≥ jarak bersih kolom/20 (≤ 450 mm)")->value,
              "rasio 1.50 (elemen 1)");
}

TEST(Checklist, SpecialFrameAndMemberRows) {
    TieCase t(300, 500);
    t.p.design.ductility = 2;
    struct Grade {
        const char* name;
        double fy;
        ComplianceVerdict verdict;
    };
    for (const Grade& g :
         {Grade{"BjTS 420B", 420, ComplianceVerdict::Pass}, Grade{"BjTS 420", 420, ComplianceVerdict::ActionNeeded},
          Grade{"bjts 420b", 420, ComplianceVerdict::ActionNeeded}, Grade{"Manual", 420, ComplianceVerdict::Pass},
          Grade{"Manual", 500, ComplianceVerdict::ActionNeeded}}) {
        t.p.design.rebar_main = g.name;
        t.p.design.fy_main = g.fy;
        EXPECT_EQ(row(t.rows(), "Mutu tulangan lentur SRPMK")->verdict, g.verdict) << g.name << " " << g.fy;
    }
    t.p.design.rebar_main = "BjTS 420B";
    t.p.design.fy_main = 420;

    // ρ exactly 1 % and 6 % are inside; 0.9 % is not
    t.d.columns[0].rho = 0.01;
    t.d.columns[1].rho = 0.06;
    EXPECT_EQ(row(t.rows(), "Rasio tulangan kolom 1% – 6%")->value, "0 kolom di luar batas");
    t.d.columns[1].rho = 0.009;
    EXPECT_EQ(row(t.rows(), "Rasio tulangan kolom 1% – 6%")->verdict, ComplianceVerdict::Fail);

    // support bars 4 top / 2 bottom pass (2 ≥ 0.5·4); 5 / 2 fail
    t.d.beams[0].zones[0].n_top = 4, t.d.beams[0].zones[0].n_bot = 2;
    EXPECT_EQ(row(t.rows(), "Momen positif muka kolom ≥ 50% momen negatif")->value, "0 balok melanggar");
    t.d.beams[0].zones[0].n_top = 5;
    EXPECT_EQ(row(t.rows(), "Momen positif muka kolom ≥ 50% momen negatif")->value, "1 balok melanggar");

    // no joint records: strong column row by hand, no joint shear row
    auto rows = t.rows();
    EXPECT_EQ(row(rows, "Kolom kuat – balok lemah (ΣMnc ≥ 1,2 ΣMnb)")->note, "Periksa manual.");
    EXPECT_FALSE(row(rows, "Geser hubungan balok-kolom (Vu ≤ φVn)"));

    // column capacity shear: none computed → manual; some computed, none failing → fail
    EXPECT_EQ(row(rows, "Geser kapasitas kolom SRPMK (Ve dari Mpr)")->verdict, ComplianceVerdict::ManualCheck);
    t.d.columns[0].ve = 150.0;
    EXPECT_EQ(row(t.rows(), "Geser kapasitas kolom SRPMK (Ve dari Mpr)")->verdict, ComplianceVerdict::Fail);
    t.d.columns[1].ve = 150.0;
    EXPECT_EQ(row(t.rows(), "Geser kapasitas kolom SRPMK (Ve dari Mpr)")->verdict, ComplianceVerdict::Pass);

    // the concrete group ends with the cover row; SRPMM has no special-frame rows
    rows = t.rows();
    EXPECT_EQ(rows.back().title, "Selimut beton & kondisi lingkungan");
    EXPECT_EQ(rows.back().value, "balok 40 mm, kolom 40 mm, pelat 20 mm");
    t.p.design.ductility = 1;
    EXPECT_FALSE(row(t.rows(), "Mutu tulangan lentur SRPMK"));
    // live-load rows come with every design
    EXPECT_EQ(row(rows, "Reduksi beban hidup")->value, "tidak diterapkan (konservatif)");
    EXPECT_EQ(row(rows, "Reduksi beban hidup")->group, k_group_loads);
}

TEST(Checklist, SpecialElementSelectionAndVerdicts) {
    TieCase t(300, 500);
    PunchingCheck a, b;
    a.joint = 2, a.ratio = 0.8, a.location = "dalam";
    b.joint = 5, b.ratio = 0.8, b.location = "tepi";  // equal ratios: the later one is shown
    t.d.punching = {a, b};
    TimberConnectionDesign tc;
    tc.ratio = std::nan("");
    t.d.timber_connections = {tc, tc};
    t.d.diaphragm = DiaphragmResults{};
    CollectorCheck carried, open;
    carried.member = 0, carried.ratio = 0.5;
    open.ratio = 0.4;
    t.d.diaphragm->collectors = {carried, open};
    EndPlateConnection ep;
    ep.ratio = 0.7, ep.prequalified = false;
    t.d.connections.end_plates = {ep};
    t.p.design.bolt_grade = 1;
    auto rows = t.rows();
    EXPECT_NE(row(rows, "Geser pons pelat di kolom tanpa balok")->value.find("(joint 6, tepi"), std::string::npos);
    const ComplianceItem* timber = row(rows, "Sambungan baut batang kayu");
    EXPECT_EQ(timber->value, "2 sambungan belum diperiksa (isi berat jenis G)");
    EXPECT_EQ(timber->verdict, ComplianceVerdict::ActionNeeded);
    const ComplianceItem* coll = row(rows, "Elemen kolektor dinding geser");
    EXPECT_EQ(coll->verdict, ComplianceVerdict::ManualCheck);  // one line without a beam
    EXPECT_EQ(coll->group, k_group_seismic);
    EXPECT_NE(coll->value.find("; 1 garis tanpa balok → tulangan kolektor di pelat"), std::string::npos);
    // a collector beam without a design record is not designed: never the worst line, and checked by hand
    CollectorCheck undesigned;
    undesigned.member = 1, undesigned.ratio = std::nan("");
    t.d.diaphragm->collectors = {undesigned, carried};
    const auto with_undesigned = t.rows();
    coll = row(with_undesigned, "Elemen kolektor dinding geser");
    EXPECT_NE(coll->value.find("rasio maks 0.50"), std::string::npos) << coll->value;
    EXPECT_NE(coll->value.find("; 1 balok kolektor belum didesain"), std::string::npos);
    EXPECT_EQ(coll->verdict, ComplianceVerdict::ManualCheck);
    t.d.diaphragm->collectors = {undesigned};
    EXPECT_NE(row(t.rows(), "Elemen kolektor dinding geser")->value.find("rasio maks belum didesain"),
              std::string::npos);
    // outside the prequalification limits matters only for a capacity design
    const ComplianceItem* end = row(rows, "Sambungan momen pelat ujung 4E tanpa pengaku");
    EXPECT_EQ(end->verdict, ComplianceVerdict::Pass);
    EXPECT_EQ(end->note.substr(0, 9), "Baut A490");
    t.d.connections.end_plates[0].capacity_design = true;
    EXPECT_EQ(row(t.rows(), "Sambungan momen pelat ujung 4E tanpa pengaku")->verdict, ComplianceVerdict::ManualCheck);
}

// A beam end the program does not design (a moment joint away from a steel column) asks for
// the designer and never fails the row, whatever its reference tab rated; a designed tab that
// fails still does.
TEST(Checklist, UndesignedShearTabEndsAreManualNotFailing) {
    TieCase t(300, 500);
    ShearTabConnection tab, ridge;
    tab.beam = 0, tab.ratio = 0.6, tab.bolts = 3, tab.bolt_d = 20, tab.plate_t = 10;
    ridge.beam = 1, ridge.ratio = 9.9, ridge.designed = false;
    const char* title = "Sambungan geser pelat tunggal balok baja";
    struct Case {
        const char* name;
        std::vector<ShearTabConnection> tabs;
        ComplianceVerdict verdict;
        const char* value_starts;
    };
    ShearTabConnection failing = tab;
    failing.ratio = 1.2;
    const Case cases[] = {
        {"one designed, one not", {tab, ridge}, ComplianceVerdict::ManualCheck, "1 ujung, rasio maks 0.60 (balok 1"},
        {"none designed",
         {ridge, ridge},
         ComplianceVerdict::ManualCheck,
         "2 ujung jepit tanpa kolom baja tidak dirancang (sambungan momen khusus)"},
        {"a designed one fails", {failing, ridge}, ComplianceVerdict::Fail, "1 ujung, rasio maks 1.20"},
        {"all designed and passing", {tab}, ComplianceVerdict::Pass, "1 ujung, rasio maks 0.60"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.d.connections.shear_tabs = c.tabs;
        const auto r = row(t.rows(), title);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->verdict, c.verdict);
        EXPECT_EQ(r->value.rfind(c.value_starts, 0), 0u) << r->value;
    }
}

TEST(SpanDeflection, LongTermDeflectionOfASimpleBeam) {
    // A 6 m beam at z = 3 under uniform dead (10 + 5 kN/m) and live (8 kN/m) loads:
    // δ = 5wL⁴/(384EI) per case; total = (1 + λΔ)·δD + δL with λΔ = 2/(1 + 50ρ').
    constexpr double E = 2.5e7, I = 3.125e-3, L = 6.0;  // kPa, m⁴ (300 × 500), m
    Project p = checklist_project();
    for (const Vec3& q : {Vec3{0, 0, 3}, Vec3{L, 0, 3}}) {
        PJoint j;
        j.pos = q;
        p.joints.push_back(j);
    }
    p.frames.push_back(PFrame{});
    p.frames[0].j = 1;
    AnalysisOutput o;
    fea::Material mat;
    mat.e = E;
    o.model.materials = {mat};
    fea::FeSection sec;
    sec.props.i33 = I;
    o.model.sections = {sec};
    o.model.joints.resize(2);
    o.model.joints[1].pos = {L, 0, 0};
    o.model.frames.push_back(fea::FeMember{});
    o.model.frames[0].j = 1;
    auto& xs = o.analysis_results.stations.emplace_back();
    for (int k = 0; k <= 20; ++k) xs.push_back(L * k / 20.0);
    for (const auto& [name, w] : {std::pair{"D", 10.0}, {"SD", 5.0}, {"L", 8.0}, {"W", 50.0}}) {
        fea::ResultSet s;
        s.name = name;
        std::vector<fea::Six> m(xs.size(), fea::Six{});
        for (std::size_t k = 0; k < xs.size(); ++k) m[k][5] = w * xs[k] * (L - xs[k]) / 2.0;
        s.min.member_forces.push_back(m);
        o.analysis_results.sets.push_back(s);
    }
    const auto delta = [&](double w) { return 5.0 * w * std::pow(L, 4) / (384.0 * E * I); };

    auto spans = span_deflection_checks(p, o, {});
    ASSERT_EQ(spans.size(), 1u);
    EXPECT_DOUBLE_EQ(spans[0].span, L);
    EXPECT_NEAR(spans[0].live, delta(8.0), 0.01 * delta(8.0));
    EXPECT_NEAR(spans[0].total, 3.0 * delta(15.0) + delta(8.0), 0.01 * spans[0].total);  // no design: λΔ = 2
    // δ(w) = 5·w·6⁴/(384·2.5e7·3.125e-3) = 0.216 mm per kN/m: live 1.73 mm ≤ L/360 = 16.7 mm and
    // total 3·3.24 + 1.73 = 11.4 mm ≤ L/240 = 25 mm
    EXPECT_DOUBLE_EQ(spans[0].live_limit, L / 360.0);
    EXPECT_DOUBLE_EQ(spans[0].total_limit, L / 240.0);
    EXPECT_TRUE(spans[0].ok);
    // ten times the live load: 17.3 mm > 16.7 mm
    AnalysisOutput heavy = o;
    for (auto& row : heavy.analysis_results.sets[2].min.member_forces[0]) row[5] *= 10.0;
    EXPECT_FALSE(span_deflection_checks(p, heavy, {})[0].ok);

    // ρ' = 2 % at midspan: As' = 0.02·300·(500 − 60) = 2640 mm², λΔ = 2/(1 + 1) = 1
    BeamDesign bd;
    bd.b = 300, bd.h = 500;
    bd.zones.resize(3);
    bd.zones[1].as_top = 2640.0;
    spans = span_deflection_checks(p, o, std::vector{bd});
    EXPECT_NEAR(spans[0].total, 2.0 * delta(15.0) + delta(8.0), 0.01 * spans[0].total);

    // a rise of 0.6 m over 5 m is more than a tenth of the length; 0.5 m is not
    p.joints[1].pos = {5.0, 0, 3.6};
    EXPECT_TRUE(span_deflection_checks(p, o, {}).empty());
    p.joints[1].pos = {5.0, 0, 3.5};
    EXPECT_EQ(span_deflection_checks(p, o, {}).size(), 1u);
}

TEST(Checklist, AnalysedAndDesignedBuilding) {
    // Two storeys of one bay with seismic loads, analysed and designed: every group is there,
    // the seismic rows of both directions, the design rows, and the summary counts every row
    // but information and not-applicable ones.
    Project p = fixture::run_building(2, 1, 3.0);
    const auto o = run_analysis(p);
    ASSERT_TRUE(o) << o.error();
    const DesignResults d = run_design(p, *o);
    const auto rows = build_compliance_checklist(p, *o, &d);
    for (const char* title : {"Periode fundamental arah X", "Periode fundamental arah Y", "Simpangan antar tingkat EX",
                              "Koefisien stabilitas θ arah Y", "Faktor redundansi ρ", "Rasio kapasitas Balok",
                              "Rasio kapasitas Kolom", "Reduksi beban hidup"})
        EXPECT_TRUE(row(rows, title)) << title;
    EXPECT_EQ(rows.back().title, "Selimut beton & kondisi lingkungan");
    std::size_t counted = 0;
    for (const ComplianceItem& r : rows) {
        EXPECT_LE(std::size_t(r.verdict), 5u) << r.title;
        EXPECT_FALSE(r.value.empty()) << r.title;
        counted += r.verdict != ComplianceVerdict::Info && r.verdict != ComplianceVerdict::NotApplicable;
    }
    const auto n = verdict_counts(rows);
    EXPECT_EQ(n[0] + n[1] + n[2] + n[3], counted);
    EXPECT_EQ(compliance_summary(rows, false), std::to_string(n[0]) + " lulus · " + std::to_string(n[1]) +
                                                   " tidak lulus · " + std::to_string(n[2]) + " perlu tindakan · " +
                                                   std::to_string(n[3]) + " verifikasi manual");
}
