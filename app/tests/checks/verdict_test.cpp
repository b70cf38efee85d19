// The list of every failing check: one record per failing member, element, special check and
// global checklist row, at the strict limits (a ratio of exactly 1.0 passes, NaN is not listed),
// in kind order; the status line, the kinds the automatic fix leaves, and the worst-first order.
#include "checks/verdict.hpp"

#include "project/types.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace tavik {
namespace {

// Stands for a check without a ratio. Comparisons such as > and < are false for NaN, so it does
// not count as above a limit.
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// One failing record of each source, and one passing at exactly 1.0 beside it.
struct Source {
    const char* name;
    // Appends its record and keeps what is already there, so several sources can fill one
    // DesignResults, as the status line test does.
    void (*fill)(DesignResults&, double ratio);
    FailKind kind;
    const char* record_name;  // the failing record's name
};

// Indices in the results count from 0 and the record names from 1: frame 2 is #3, area 4 is A5,
// joint 6 is J7. The type name in front, B1 or K1, comes from typed(), so frames used here must be
// members there.
const Source k_sources[] = {
    {"beam",
     [](DesignResults& d, double r) {
         d.beams.push_back({});
         d.beams.back().frame = 2, d.beams.back().ratio = r;
     },
     FailKind::Beam, "B1 #3"},
    {"column",
     [](DesignResults& d, double r) {
         d.columns.push_back({});
         d.columns.back().frame = 0, d.columns.back().ratio = r;
     },
     FailKind::Column, "K1 #1"},
    {"wall",
     [](DesignResults& d, double r) {
         d.walls.push_back({});
         d.walls.back().area = 4, d.walls.back().ratio = r;
     },
     FailKind::Wall, "A5"},
    {"footing",
     [](DesignResults& d, double r) {
         d.foundations.push_back({});
         d.foundations.back().joint = 6, d.foundations.back().ratio = r, d.foundations.back().ratio_soil = r;
     },
     FailKind::Footing, "J7"},
    {"dowels",
     [](DesignResults& d, double r) {
         d.foundations.push_back({});
         // The footing's own ratio is left at its default, so the entry yields a dowel record and
         // no footing record beside it.
         d.foundations.back().joint = 8, d.foundations.back().ratio_dowel = r;
     },
     FailKind::Dowel, "J9"},
    {"collector",
     [](DesignResults& d, double r) {
         // emplace on an existing diaphragm would replace it and lose the collectors added before.
         if (!d.diaphragm) d.diaphragm.emplace();
         CollectorCheck c;
         // The ratio is set directly and is independent of the force and strengths beside it; the
         // record must report this ratio.
         c.member = 2, c.force = 1455.0, c.strengths = {536.0, 800.0}, c.ratio = r;
         d.diaphragm->collectors.push_back(c);
     },
     FailKind::Collector, "B1 #3"},
    {"joint shear",
     [](DesignResults& d, double r) {
         JointCheck j;
         // A column-to-beam strength ratio of 2.0 is well above the 1.2 limit, so shear alone can
         // make this joint fail.
         j.joint = 11, j.shear_ratio = r, j.scwb_ratio = 2.0;
         d.joint_checks.push_back(j);
     },
     FailKind::JointShear, "J12 arah X"},
    {"end plate",
     [](DesignResults& d, double r) {
         d.connections.end_plates.push_back({});
         d.connections.end_plates.back().beam = 2, d.connections.end_plates.back().ratio = r;
     },
     FailKind::Connection, "B1 #3 ujung i"},
    {"drift",
     [](DesignResults& d, double r) {
         DriftRow row;
         // The row is given millimetres instead of a ratio: r = 1.25 makes 50 mm against 40 mm
         // allowed, and a NaN r makes the drift NaN as well.
         row.case_ = "EX", row.z = 4.0, row.allow_mm = 40.0, row.drift_mm = 40.0 * r;
         d.drift.push_back(row);
     },
     FailKind::Drift, "EX"},
};

// Project with three frames and the types B1 (frame 2) and K1 (frame 0).
DesignResults typed() {
    DesignResults d;
    d.types.beams.push_back({});
    d.types.beams.back().name = "B1";
    // Frame 2 is shared by the beam, collector and end plate sources, which is why their record
    // names all start with B1 #3.
    d.types.beams.back().members = {2};
    d.types.columns.push_back({});
    d.types.columns.back().name = "K1";
    d.types.columns.back().members = {0};
    return d;
}

TEST(Verdict, EverySourceFailsAboveOneOnly) {
    const Project p;
    for (const Source& s : k_sources) {
        SCOPED_TRACE(s.name);
        for (const double r : {1.0, k_nan, 0.5}) {
            // Built anew for each ratio, since fill appends and an earlier record would otherwise
            // stay in the list.
            DesignResults d = typed();
            s.fill(d, r);
            EXPECT_TRUE(failing_records(p, d, {}).empty()) << r;
        }
        DesignResults d = typed();
        s.fill(d, 1.25);
        const auto records = failing_records(p, d, {});
        // Must stop the test on failure, as the lines below read records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].kind, s.kind);
        EXPECT_EQ(records[0].name, s.record_name);
        EXPECT_NEAR(records[0].ratio, 1.25, 1e-12);
        EXPECT_FALSE(records[0].reason.empty());
    }
}

// A strong column–weak beam direction fails below 1.2, its ratio 1.2 / (ΣMnc/ΣMnb); a combined
// footing stands for the footings it replaces.
TEST(Verdict, StrongColumnAndCombinedFootings) {
    const Project p;
    DesignResults d;
    JointCheck j;
    // Strength ratio 1.0 is below 1.2 and gives the record 1.2/1.0 = 1.2; shear at 0.4 passes and
    // adds nothing.
    j.joint = 3, j.beam_dir = 'Y', j.scwb_ratio = 1.0, j.shear_ratio = 0.4;
    d.joint_checks = {j};
    d.foundations.resize(2);
    d.foundations[0].joint = 0, d.foundations[0].ratio = 1.4;
    d.foundations[1].joint = 1, d.foundations[1].ratio = 1.4;
    d.combined_footings.push_back({});
    // Joints 0 and 1 are those of the two failing footings, so one record named J1–J2 takes the
    // place of two.
    d.combined_footings[0].joint_a = 0, d.combined_footings[0].joint_b = 1, d.combined_footings[0].ratio = 1.4;
    const auto records = failing_records(p, d, {});
    ASSERT_EQ(records.size(), 2u);
    // The joint check was filled in first, yet the footing leads: the list follows the order of
    // the kinds.
    EXPECT_EQ(records[0].kind, FailKind::CombinedFooting);
    EXPECT_EQ(records[0].name, "J1–J2");
    EXPECT_EQ(records[1].kind, FailKind::StrongColumn);
    EXPECT_EQ(records[1].name, "J4 arah Y");
    EXPECT_NEAR(records[1].ratio, 1.2, 1e-12);
}

// Value and requirement are fixed texts, so the reason built from them can be compared word for
// word.
ComplianceItem row(std::string_view group, const char* clause, const char* title, ComplianceVerdict v) {
    ComplianceItem i;
    i.group = group, i.clause = clause, i.title = title, i.value = "nilai", i.requirement = "batas", i.verdict = v;
    return i;
}

// Failing checklist rows become records unless a record list states them already (the member
// ratios, the joints, the drift rows); stability is named by its direction.
TEST(Verdict, ChecklistRowsAddTheGlobalChecks) {
    using V = ComplianceVerdict;
    // Seven rows fail and four become records. The drift row, the member ratio row and the joint
    // shear row are left out although the DesignResults passed here is empty, so they are skipped
    // for what they check and not because a matching record was found. ActionNeeded is not a
    // failure.
    const std::vector<ComplianceItem> checklist = {
        row(k_group_seismic, "§7.8.7", "Koefisien stabilitas θ arah X", V::Fail),
        row(k_group_seismic, "§7.8.6, Tabel 20", "Simpangan antar tingkat EX", V::Fail),
        row(k_group_seismic, "Tabel 14 (2)", "Ketidakberaturan berat (massa)", V::Fail),
        row(k_group_seismic, "Tabel 12", "Sistem penahan gaya seismik", V::Fail),
        row(k_group_concrete, "§9, §10, §22", "Rasio kapasitas Balok", V::Fail),
        row(k_group_concrete, "§18.8.4", "Geser hubungan balok-kolom (Vu ≤ φVn)", V::Fail),
        row(k_group_concrete, "§18.7.5", "Pengekangan kolom (Ash, so, lo)", V::Fail),
        row(k_group_loads, "§2.3.1", "Kombinasi pembebanan", V::ActionNeeded),
        row(k_group_model, "—", "Keseimbangan gaya", V::Pass),
    };
    const auto records = failing_records(Project{}, DesignResults{}, checklist);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].kind, FailKind::Stability);
    EXPECT_EQ(records[0].name, "arah X");
    // A checklist row carries texts and no number, so its record has no ratio.
    EXPECT_TRUE(std::isnan(records[0].ratio));
    EXPECT_EQ(records[0].reason, "nilai; syarat batas");
    EXPECT_EQ(records[1].kind, FailKind::Irregularity);
    EXPECT_EQ(records[2].kind, FailKind::SeismicSystem);
    EXPECT_EQ(records[3].kind, FailKind::Checklist);
    // A failing row without a kind of its own keeps its title as the name.
    EXPECT_EQ(records[3].name, "Pengekangan kolom (Ash, so, lo)");
}

TEST(Verdict, StatusLineAndWhatTheFixLeaves) {
    const Project p;
    DesignResults d = typed();
    // Without failing records the line is empty, not a message that the design passes.
    EXPECT_EQ(design_status_text({}), "");
    for (const Source& s : k_sources) s.fill(d, 1.5);
    // This is frame 2 once more: the count of 2 beams is one of records, not of distinct frames.
    k_sources[0].fill(d, 2.0);  // a second failing beam
    const auto records = failing_records(p, d, {});
    EXPECT_EQ(records.size(), std::size(k_sources) + 1);
    // Drift is named without a count and stands before the joints, though k_sources lists it last.
    EXPECT_EQ(design_status_text(records),
              "DESAIN BELUM LULUS — 2 balok, 1 kolom, 1 dinding, 1 pondasi, 1 stek kolom, 1 kolektor, simpangan, 1 "
              "hubungan balok-kolom, 1 sambungan");
    // The flag true selects English; the kinds and their order match the Indonesian line.
    EXPECT_EQ(failing_kinds_text(records, true),
              "2 beams, 1 columns, 1 walls, 1 footings, 1 column dowels, 1 collectors, drift, 1 beam-column joints, 1 "
              "connections");
    // Beams, columns, walls, footings and dowels are missing here because the automatic fix
    // handles those kinds.
    EXPECT_EQ(not_fixed_text(records),
              "tidak dapat diperbaiki otomatis: 1 kolektor, simpangan, 1 hubungan balok-kolom, 1 sambungan");
    // worst first, the checks without a ratio last, equal ones in list order
    std::vector<FailingRecord> mixed(3);
    // NaN placed first in the input shows that it is moved to the end. It needs a rule of its own,
    // since a plain comparison with NaN breaks the strict weak ordering that standard sorts
    // require.
    mixed[0].name = "a", mixed[0].ratio = k_nan;
    mixed[1].name = "b", mixed[1].ratio = 1.1;
    mixed[2].name = "c", mixed[2].ratio = 1.3;
    const auto sorted = worst_first(mixed);
    // Joined names check the whole order at once: 1.3, then 1.1, then NaN.
    EXPECT_EQ(sorted[0].name + sorted[1].name + sorted[2].name, "cba");
}

}  // namespace
}  // namespace tavik
