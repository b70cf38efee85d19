#include "checks/compliance.hpp"

#include <gtest/gtest.h>

#include <cmath>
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
        const auto [ok, text] = seismic_system_limit(c.system, c.sdc, c.hn);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(text, c.text);
    }
}

namespace {

Project checklist_project() {
    Project p;
    p.cases.clear();
    for (const auto& [name, kind] : {std::pair{"D", CaseKind::Dead}, {"SD", CaseKind::SuperDead}, {"L", CaseKind::Live},
                                     {"Lr", CaseKind::RoofLive}, {"E", CaseKind::Quake}, {"W", CaseKind::Wind}}) {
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
    EXPECT_EQ(rows[0].value, "galat maks 1.0e-7");  // NaN is passed over for the maximum ...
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

    p.seismic.system = "SRPMM beton";
    EXPECT_EQ(row(build_compliance_checklist(p, AnalysisOutput{}, nullptr), "Sistem penahan gaya seismik")->verdict,
              ComplianceVerdict::Fail);
    // a system the table does not know is checked by hand, not passed
    p.seismic.system = "SRPMB baja";
    const auto manual = build_compliance_checklist(p, AnalysisOutput{}, nullptr);
    EXPECT_EQ(row(manual, "Sistem penahan gaya seismik")->verdict, ComplianceVerdict::ManualCheck);
    EXPECT_TRUE(row(manual, "Sistem penahan gaya seismik")->note.empty());

    // notices keep "Tabel 12" of the seismic group and drop the category and concrete rows
    const auto notices = seismic_notice_rows(manual);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].clause, "Tabel 12");

    EXPECT_EQ(shortest_number(8.0), "8");
    EXPECT_EQ(shortest_number(5.5), "5.5");
    EXPECT_EQ(shortest_number(0.0466), "0.0466");
}
