/*
 * Compares the findings of the model check with exact expected results, on small projects built in
 * memory. Two starting models carry much of the work: a portal that yields no finding, so whatever
 * appears comes from the edit a case applies, and a cantilever that yields two warnings. Tables of
 * named cases apply one edit to a fresh portal, run check_model and compare texts, order,
 * severity, quick fix and listed elements. Messages number joints and members from 1, while the
 * index lists in a finding count from 0. Further tests cover the text formatting, the refusal text
 * for a single input field and the search for coincident joints, which is held against a plain
 * comparison of all pairs.
 */
#include "checks/modelcheck.hpp"
#include "checks/plausibility.hpp"

#include "fixtures/coincident_pairs.hpp"
#include "fixtures/project_fixture.hpp"
#include "fixtures/run_building.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

using namespace tavik;
using namespace tavik::fixture;

namespace {

// Concrete fc' 25 (E 23.5 GPa), steel (E 200 GPa), a 400 × 400 concrete section, one slab type.
Project library() {
    Project p;
    // The initialisers are positional: E and the strengths are in kPa, so 23.5e6 is 23.5 GPa and
    // 25000 is fc' 25 MPa. The order fixes the indices used throughout: material 0 is concrete,
    // material 1 is steel.
    p.materials.push_back({"C25", MaterialKind::Concrete, 23.5e6, 0.2, 24.0, 25000.0, 0.0, false});
    p.materials.push_back({"BJ41", MaterialKind::Steel, 200e6, 0.3, 77.0, 250000.0, 410000.0, false});
    FrameSection s;
    s.name = "K400";
    s.material = 0;
    s.shape = shape::Rect{400, 400};
    p.sections.push_back(s);
    SlabType t;
    t.name = "S120";
    t.thickness_mm = 120;
    p.slab_types.push_back(t);
    return p;
}

// A 6 m × 3 m portal on fixed bases with their footing, a Dead case with self weight: nothing
// to report. Joints 0, 1 at the base, 2, 3 on top; columns 0 and 1, beam 2.
Project portal() {
    Project p = library();
    // Both bases refer to this entry by index. Without that reference each support would be
    // reported as lacking foundation data, which is what no_footings brings about.
    p.foundations.push_back(Foundation{"F1", false, 1500, 1500, 500, 150, 0, 0, 16, 150, 0, false});
    // The outer loop runs over z, which gives the joint numbering the tests rely on: 0 at (0, 0),
    // 1 at (6, 0), 2 at (0, 3), 3 at (6, 3). Comparing z with 0.0 is exact because z is taken from
    // the literals.
    for (const double z : {0.0, 3.0})
        for (const double x : {0.0, 6.0}) joint(p, x, 0.0, z, z == 0.0);
    p.joints[0].foundation = p.joints[1].foundation = 0;
    frame(p, 0, 2);
    frame(p, 1, 3);
    frame(p, 2, 3);
    // Self weight alone counts as a load, so an empty list of joint and area loads draws no
    // warning. It must stay the only case: a second one without a combination would add a finding
    // to every expected text.
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    return p;
}

// The cantilever: fixed joint at z = 0, free joint at z = 3, the 400 × 400 column, Dead with
// self weight, spread footings at the assumed 150 kPa, seismic and wind off.
Project cantilever() {
    // Unlike the portal, no footing is assigned to the base and nothing frames into the column's
    // top, so this model starts with two warnings rather than none.
    Project p = library();
    joint(p, 0, 0, 0, true);
    joint(p, 0, 0, 3);
    frame(p, 0, 1);
    add_case(p, "DEAD", CaseKind::Dead, 1.0);
    p.design.found_kind = 0;
    p.design.qa_default = 150.0;
    return p;
}

using Edit = std::function<void(Project&)>;
using Check = std::function<void(const std::vector<ModelIssue>&)>;

// Expected by two cases, with qa at 150 and at 150.005 kPa. It counts the portal's two bases and
// ends in a newline because the formatter closes each finding with one.
const char* k_floor_warning =
    "[PERINGATAN] 2 tumpuan belum diberi data pondasi: pondasi didesain dengan daya "
    "dukung asumsi qa = 150 kPa. Isi qa dari penyelidikan tanah (data pondasi atau qa "
    "umum di Definisi › Pondasi).\n";

// Clears only the references held by the joints; the foundation entry stays in the project. The
// joints remain restrained and so still count as supports that need a footing.
void no_footings(Project& p) {
    for (auto& j : p.joints) j.foundation.reset();
}

}  // namespace

// Loads on twelve joints nothing reaches: the first ten named, all counted, in English too.
TEST(ModelCheck, LoadsOnLooseJointsNamedAndCounted) {
    // The portal owns joints 0 to 3, so the twelve new ones get indices 4 to 15 and are shown as 5
    // to 16. They stand 1 m apart, far from being coincident with each other.
    Project p = portal();
    for (int k = 0; k < 12; ++k) p.cases[0].joint_loads.push_back({joint(p, 20.0 + k, 0, 0), {1, 0, 0, 0, 0, 0}});
    const auto issues = check_model(p, Lang::En);
    // The error is searched for rather than taken as the first finding, because the note about
    // unconnected joints precedes it in the list.
    const auto it = std::find_if(issues.begin(), issues.end(),
                                 [](const ModelIssue& i) { return i.severity == IssueSeverity::Error; });
    ASSERT_NE(it, issues.end());
    EXPECT_EQ(it->message,
              "Loads on joints not connected to any element: joints 5, 6, 7, 8, 9, 10, 11, 12, 13, 14 … (12 joints). "
              "Connect them to a member or an area, or remove their loads.");
    // The message stops after ten names, but the finding still carries all twelve joints, so
    // selecting them from it loses none.
    EXPECT_EQ(it->joints.size(), 12u);
}

// Each row states the whole formatted list, so a finding too many, one missing or a changed order
// fails the row. That also pins which checks stay silent after an edit, not only which one speaks.
TEST(ModelCheck, FindingsOfEachCheck) {
    struct Case {
        const char* name;
        Edit edit;
        std::string text;  // the whole list, formatted
        // Optional look at the parts the formatted text does not show: element indices and quick
        // fixes. Rows without it compare the text alone.
        Check check = nullptr;
    };
    // A row's edit works on the portal's indices: joints 0 to 3, frames 0 to 2, section 0 and case
    // 0. An added joint therefore starts at index 4, an added frame at 3 and an added area at 0.
    const Case cases[] = {
        {"clean portal", [](Project&) {}, "Tidak ada masalah ditemukan."},
        {"joints only", [](Project& p) { p.frames.clear(); }, "[KESALAHAN] Model belum memiliki elemen.\n"},
        {"seven coincident pairs",
         [](Project& p) {
             // Each pair is 0.5 mm apart and the pairs are 1 m apart, so there are exactly seven.
             // Five are named one by one and the remaining two are summed up in a sixth line.
             for (int k = 0; k < 7; ++k) {
                 joint(p, 100.0 + k, 0, 0);
                 joint(p, 100.0005 + k, 0, 0);
             }
         },
         "[PERINGATAN] Joint 5 dan 6 berimpit (< 1 mm).\n"
         "[PERINGATAN] Joint 7 dan 8 berimpit (< 1 mm).\n"
         "[PERINGATAN] Joint 9 dan 10 berimpit (< 1 mm).\n"
         "[PERINGATAN] Joint 11 dan 12 berimpit (< 1 mm).\n"
         "[PERINGATAN] Joint 13 dan 14 berimpit (< 1 mm).\n"
         "[PERINGATAN] … dan 2 pasang joint berimpit lainnya.\n"
         "[INFO] 14 joint tidak terhubung ke elemen.\n",
         [](const std::vector<ModelIssue>& v) {
             // Indices 4 and 5 are the joints the message calls 5 and 6.
             EXPECT_EQ(v[0].joints, (std::vector<std::size_t>{4, 5}));
             EXPECT_EQ(v[0].fix, QuickFix::MergeJoints);
             // The summary line stands for several pairs at once, so it names no joints and offers
             // no merge.
             EXPECT_TRUE(v[5].joints.empty());
             EXPECT_EQ(v[5].fix, QuickFix::None);
             EXPECT_EQ(v[6].joints.size(), 14u);
             EXPECT_EQ(v[6].fix, QuickFix::RemoveFreeJoints);
         }},
        {"0.999 mm apart is a pair, exactly 1 mm is not",
         [](Project& p) {
             // The limit is strict: 0.999 mm is below it and 1 mm is not. The second joint of each
             // pair is offset from y = 0, so the difference is exactly the literal and no rounding
             // moves the boundary case. Ten metres in x keep the two pairs apart.
             joint(p, 20, 0, 0);
             joint(p, 20, 0.000999, 0);
             joint(p, 30, 0, 0);
             joint(p, 30, 0.001, 0);
         },
         "[PERINGATAN] Joint 5 dan 6 berimpit (< 1 mm).\n[INFO] 4 joint tidak terhubung ke elemen.\n"},
        {"a load on a joint no element reaches",
         [](Project& p) {
             // All three joints are unconnected and loaded, which is why the note counts 3, but
             // only this one has nothing to take its load, so the error names joint 5 alone.
             const std::size_t loose = joint(p, 20, 0, 0);
             const std::size_t sprung = joint(p, 30, 0, 0);  // its spring carries the load
             // Index 2 is the vertical direction, the one in which the load of -5 acts.
             p.joints[sprung].spring[2] = 1000.0;
             const std::size_t held = joint(p, 40, 0, 0, true);  // its load is its reaction
             // The footing keeps the restrained joint from adding a foundation warning to the
             // expected text.
             p.joints[held].foundation = 0;
             for (const std::size_t j : {loose, sprung, held})
                 p.cases[0].joint_loads.push_back({j, {0, 0, -5, 0, 0, 0}});
         },
         "[INFO] 3 joint tidak terhubung ke elemen.\n"
         "[KESALAHAN] Beban pada joint yang tidak terhubung ke elemen: joint 5. Hubungkan joint itu ke batang atau "
         "area, atau hapus bebannya.\n",
         [](const std::vector<ModelIssue>& v) { EXPECT_EQ(v[1].joints, std::vector<std::size_t>{4}); }},
        {"a member of exactly 0.05 m is not short", [](Project& p) { frame(p, 3, joint(p, 6, 0.05, 3)); },
         "Tidak ada masalah ditemukan."},
        {"a member of 0.0499 m is short", [](Project& p) { frame(p, 3, joint(p, 6, 0.0499, 3)); },
         "[PERINGATAN] Elemen 4 sangat pendek (0.050 m): berisiko kekakuan tidak seimbang.\n",
         [](const std::vector<ModelIssue>& v) { EXPECT_EQ(v[0].frames, std::vector<std::size_t>{3}); }},
        {"a zero-length member still gets its section checks", [](Project& p) { frame(p, 3, 3, 5); },
         "[KESALAHAN] Elemen 4 panjangnya nol (joint 4 = joint 4).\n"
         "[KESALAHAN] Elemen 4 memakai penampang yang tidak ada.\n",
         [](const std::vector<ModelIssue>& v) {
             // The frame runs from joint 3 to itself with section 5, which does not exist. The
             // zero length is reported first and does not end the member's checks, so the missing
             // section follows for the same frame.
             EXPECT_EQ(v[0].fix, QuickFix::MergeJoints);
             EXPECT_EQ(v[1].frames, std::vector<std::size_t>{3});
         }},
        {"a section without material, used by three members", [](Project& p) { p.sections[0].material = 9; },
         "[KESALAHAN] Penampang K400 memakai material yang tidak ada.\n"
         "[KESALAHAN] Penampang K400 memakai material yang tidak ada.\n"
         "[KESALAHAN] Penampang K400 memakai material yang tidak ada.\n"},
        {"a section of zero area",
         [](Project& p) {
             // The range check reports the section once; the zero area is then found again for
             // each of the three members that use it, hence four lines.
             p.sections[0].shape = shape::Rect{0, 400};
         },
         "[KESALAHAN] Penampang \"K400\": dimensi b = 0 mm, di luar rentang wajar (0, 10000] mm.\n"
         "[KESALAHAN] Penampang K400 berluas nol.\n[KESALAHAN] Penampang K400 berluas nol.\n"
         "[KESALAHAN] Penampang K400 berluas nol.\n"},
        {"no support and no check of parts",
         [](Project& p) {
             // The bases keep their footing reference, so this also shows that a footing by itself
             // is no support. With no support anywhere, a single error is given and the parts are
             // not listed as disconnected as well.
             for (auto& j : p.joints) j.restraint = {};
         },
         "[KESALAHAN] Tidak ada tumpuan: struktur bebas bergerak (mekanisme). Beri tumpuan pada joint dasar.\n"},
        {"a spring is a support",
         [](Project& p) {
             for (auto& j : p.joints) j.restraint = {};
             // Not-a-number compares false with everything, so a test for a stiffness greater than
             // zero would overlook this spring and report a missing support on top of the range
             // error.
             p.joints[0].spring[0] = std::numeric_limits<double>::quiet_NaN();
         },
         // not finite, yet a support: no finding of a missing one
         "[KESALAHAN] Joint 1: pegas UX = nan kN/m, kN·m/rad, di luar rentang wajar [0, 1e+12] kN/m, kN·m/rad.\n"},
        {"a raft shell on soil supports its corners",
         [](Project& p) {
             // With the restraints gone, the bedding of the raft is all that holds the model:
             // columns on joints 0 and 1 stand on two of its corners.
             for (auto& j : p.joints) j.restraint = {};
             SlabType raft;
             raft.name = "Raft";
             raft.thickness_mm = 500;
             raft.ks = 20000;
             p.slab_types.push_back(raft);
             const std::size_t a = area(p, {0, 1, joint(p, 6, 6, 0), joint(p, 0, 6, 0)});
             // The shell flag is needed for the area to connect its corners at all; the floor slab
             // further down shows what happens without it. The Panel kind also draws no request
             // for a live load.
             p.areas[a].shell = true;
             p.areas[a].kind = AreaKind::Panel;
             p.areas[a].slab = 1;
         },
         "Tidak ada masalah ditemukan."},
        {"a floating beam", [](Project& p) { frame(p, joint(p, 20, 0, 3), joint(p, 26, 0, 3)); },
         "[KESALAHAN] 1 bagian struktur tidak terhubung ke tumpuan (terpisah dari model utama) → mekanisme.\n",
         [](const std::vector<ModelIssue>& v) {
             // Only the detached part is listed, here the two new joints and the new beam, not the
             // portal it is separated from.
             EXPECT_EQ(v[0].joints, (std::vector<std::size_t>{4, 5}));
             EXPECT_EQ(v[0].frames, std::vector<std::size_t>{3});
             EXPECT_TRUE(v[0].areas.empty());
         }},
        {"a floor slab that is no shell joins nothing",
         [](Project& p) {
             // Joints 2 and 3 belong to the portal, but the area ties nothing to them. The two new
             // corners are therefore two separate parts, one joint each.
             area(p, {2, 3, joint(p, 6, 6, 3), joint(p, 0, 6, 3)});
         },
         "[KESALAHAN] 2 bagian struktur tidak terhubung ke tumpuan (terpisah dari model utama) → mekanisme.\n"
         "[PERINGATAN] 1 pelat/atap belum diberi beban hidup (fungsi ruang belum diisi).\n",
         [](const std::vector<ModelIssue>& v) {
             EXPECT_EQ(v[0].joints, (std::vector<std::size_t>{4, 5}));
             EXPECT_TRUE(v[0].frames.empty());
             EXPECT_EQ(v[1].areas, std::vector<std::size_t>{0});
             EXPECT_EQ(v[1].fix, QuickFix::LiveLoadByOccupancy);
         }},
        {"a live-loaded floor",
         [](Project& p) {
             // The corners reuse the portal's joints, in order round its outline, so no loose part
             // arises.
             area(p, {0, 1, 3, 2});
             add_case(p, "LIVE", CaseKind::Live);
             p.cases[1].area_loads.push_back({0, 2.5});
             PCombo c;
             // The live case makes two cases, which calls for a combination, and a Service one is
             // needed to avoid the warning about foundation pressure. This one combination settles
             // both.
             c.purpose = ComboPurpose::Service;
             p.combos.push_back(c);
         },
         "Tidak ada masalah ditemukan."},
        {"no loads", [](Project& p) { p.cases[0].self_weight = 0.0; },
         "[PERINGATAN] Tidak ada beban yang didefinisikan.\n"},
        {"wind counts as a load",
         [](Project& p) {
             // Without self weight the portal has no load left, as the row before shows; enabling
             // wind is enough to silence that warning.
             p.cases[0].self_weight = 0.0;
             p.wind.enabled = true;
         },
         "Tidak ada masalah ditemukan."},
        // "cases": [] in a file: no self-weight, so neither load nor mass, and a base shear of 0
        {"no load case at all, with seismic on",
         [](Project& p) {
             // The missing cases are reported as one error, and the milder warning that no loads
             // are defined does not appear beside it.
             p.cases.clear();
             p.seismic.enabled = true;
         },
         "[KESALAHAN] Tidak ada kasus beban: tanpa kasus beban tidak ada beban maupun massa (berat sendiri) untuk "
         "analisa dan gempa. Tambahkan kasus beban, misalnya DEAD dengan faktor berat sendiri 1 (Beban › Kasus "
         "beban).\n"},
        {"a diaphragm that is not level",
         [](Project& p) {
             // The area fills the portal's vertical plane, from z = 0 to z = 3, so it cannot be a
             // horizontal diaphragm.
             const std::size_t a = area(p, {0, 1, 3, 2});
             p.areas[a].kind = AreaKind::Panel;
             p.areas[a].diaphragm = true;
         },
         "[KESALAHAN] Area A1 bertanda diafragma tetapi tidak horizontal/sebidang.\n"},
        {"concrete without fc'", [](Project& p) { p.materials[0].strength = 0.0; },
         "[KESALAHAN] Material \"C25\": kekuatan fc' = 0 kPa, di luar rentang wajar (0, 1e+07] kPa.\n"
         "[PERINGATAN] Material C25 (beton) belum memiliki fc'.\n"},
        {"assumed 150 kPa", no_footings, k_floor_warning,
         [](const std::vector<ModelIssue>& v) {
             // The finding lists both supports by index, so the foundation dialog can be aimed at
             // them.
             EXPECT_EQ(v[0].joints, (std::vector<std::size_t>{0, 1}));
             EXPECT_EQ(v[0].fix, QuickFix::FoundationData);
         }},
        {"150.005 kPa is still the assumption",
         [](Project& p) {
             no_footings(p);
             // Values within a small tolerance of 150 count as the unchanged assumption; the next
             // row shows that 151 is taken as a value somebody entered and drops from warning to
             // note.
             p.design.qa_default = 150.005;
         },
         k_floor_warning},
        {"151 kPa on four supports",
         [](Project& p) {
             // Two more restrained joints raise the count from 2 to 4 supports. They carry no
             // element, which accounts for the first note.
             no_footings(p);
             p.design.qa_default = 151.0;
             joint(p, 0, 6, 0, true);
             joint(p, 6, 6, 0, true);
         },
         "[INFO] 2 joint tidak terhubung ke elemen.\n[INFO] 4 tumpuan memakai qa umum proyek = 151 kPa.\n"},
        {"piles with a capacity",
         [](Project& p) {
             no_footings(p);
             // Kind 1 selects piles, where kind 0 is the spread footing. Diameter and length are
             // left at their defaults, and the message quotes them.
             p.design.found_kind = 1;
             p.design.pile_qall = 500.0;
         },
         "[INFO] 2 tumpuan memakai pondasi tiang bawaan (D 400 mm, L 12.0 m).\n"},
        {"piles without a capacity",
         [](Project& p) {
             no_footings(p);
             // The pile capacity is left at its default, which counts as not given, so the note of
             // the previous row becomes a warning.
             p.design.found_kind = 1;
         },
         "[PERINGATAN] 2 tumpuan memakai pondasi tiang bawaan tanpa daya dukung: isi Qa per tiang dari "
         "penyelidikan tanah atau data N-SPT (Definisi › Pondasi).\n"},
        // Ss 0.6, S1 0.3, site SD, risk II: Fa 1.32 (between 1.4 at 0.5 and 1.2 at 0.75), SDS =
        // ⅔·1.32·0.6 = 0.528 ≥ 0.50; Fv 2.0, SD1 = ⅔·2.0·0.3 = 0.40 ≥ 0.20: category D
        {"category D asks for SRPMK detailing",
         [](Project& p) {
             // The chosen system is itself allowed in category D; only the design preference, set
             // to 1 for SRPMM, contradicts it. That leaves a single error.
             p.seismic.enabled = true;
             set_seismic_label(p.seismic, "SRPMK Beton (R=8)");
             p.design.ductility = 1;
         },
         "[KESALAHAN] KDS D mensyaratkan detailing SRPMK tetapi preferensi desain memakai SRPMM (SNI 2847 §18).\n"},
        {"an intermediate frame is not permitted at D",
         [](Project& p) {
             // Here the system is at fault and the design preference is untouched, so no detailing
             // error accompanies it. The height hn = 3.0 m in the message is the portal's own.
             p.seismic.enabled = true;
             set_seismic_label(p.seismic, "SRPMM beton");
         },
         "[KESALAHAN] Sistem \"SRPMM beton\" tidak diizinkan (TI) untuk KDS D (SNI 1726 Tabel 12, hn = 3.0 m). "
         "Pilih sistem lain di dialog Gempa.\n",
         [](const std::vector<ModelIssue>& v) { EXPECT_EQ(v[0].fix, QuickFix::SeismicDialog); }},
        {"three elevations without seismic loads",
         [](Project& p) {
             // A second storey gives joints at z = 0, 3 and 6 m. The beam between the new column
             // tops matters: without it, both columns would be reported as free cantilevers.
             const std::size_t a = joint(p, 0, 0, 6), b = joint(p, 6, 0, 6);
             frame(p, 2, a);
             frame(p, 3, b);
             frame(p, a, b);
         },
         "[PERINGATAN] Gedung bertingkat tetapi beban gempa (SNI 1726) belum dibuat.\n",
         [](const std::vector<ModelIssue>& v) { EXPECT_EQ(v[0].fix, QuickFix::SeismicDialog); }},
        {"two cases and no combination", [](Project& p) { add_case(p, "LIVE", CaseKind::Live); },
         "[PERINGATAN] Belum ada kombinasi pembebanan: desain hanya memakai kasus tunggal.\n",
         [](const std::vector<ModelIssue>& v) { EXPECT_EQ(v[0].fix, QuickFix::Combinations); }},
        {"no service combination", [](Project& p) { p.combos.push_back(PCombo{}); },
         "[PERINGATAN] Belum ada kombinasi layan (ASD): tekanan tanah pondasi dihitung dari jumlah D + L saja, "
         "tanpa angin dan gempa. Buat ulang kombinasi SNI.\n"},
        {"dangling references come first",
         [](Project& p) {
             // Joint 99, joint 77 and slab type 3 are all past the end of their lists and shown
             // one higher, as 100, 78 and 4. The other checks must get past these references
             // without reading through them, and the live load warning proves that they still run.
             p.frames[0].j = 99;
             area(p, {0, 1, 77});
             p.areas[0].slab = 3;
         },
         "[KESALAHAN] Batang 1 memakai titik nomor 100 yang tidak ada.\n"
         "[KESALAHAN] Area 1 memakai titik nomor 78 yang tidak ada.\n"
         "[KESALAHAN] Area 1 memakai tipe pelat nomor 4 yang tidak ada.\n"
         "[PERINGATAN] 1 pelat/atap belum diberi beban hidup (fungsi ruang belum diisi).\n",
         [](const std::vector<ModelIssue>& v) {
             EXPECT_EQ(v[0].frames, std::vector<std::size_t>{0});
             EXPECT_EQ(v[1].areas, std::vector<std::size_t>{0});
         }},
        {"an unused section without material",
         [](Project& p) {
             // No member uses the copied section, so the finding comes from the check of
             // references and appears once. A section in use is reported once per member instead,
             // in different words.
             p.sections.push_back(p.sections[0]);
             p.sections[1].name = "K2";
             p.sections[1].material = 5;
         },
         "[KESALAHAN] Penampang \"K2\" memakai material nomor 6 yang tidak ada.\n"},
    };
    // The portal is rebuilt for every row, so edits never add up. The extra check is skipped for
    // an empty list because its functions index into the findings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = portal();
        c.edit(p);
        const auto issues = check_model(p);
        EXPECT_EQ(format_model_issues(issues), c.text);
        if (c.check && !issues.empty()) c.check(issues);
    }
}

// The order is fixed as well: the footing warning comes before the one on the free column top. The
// latter offers no quick fix, since a free cantilever may be intended.
TEST(ModelCheck, FreeCantileverGivesTheFootingAndColumnWarnings) {
    const auto v = check_model(cantilever());
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].severity, IssueSeverity::Warning);
    EXPECT_EQ(v[0].joints, std::vector<std::size_t>{0});
    EXPECT_EQ(v[0].fix, QuickFix::FoundationData);
    EXPECT_EQ(v[1].severity, IssueSeverity::Warning);
    EXPECT_EQ(v[1].message,
              "1 kolom tidak disambung balok/pelat di ujung atasnya (kantilever bebas). Pastikan memang disengaja.");
    EXPECT_EQ(v[1].frames, std::vector<std::size_t>{0});
    EXPECT_EQ(v[1].fix, QuickFix::None);
}

TEST(ModelCheck, ColumnWithoutSectionIsOnlyReportedAsSuch) {
    // the free column's role would come from its section, which is not there
    Project p = cantilever();
    p.frames[0].section = 7;
    const auto v = check_model(p);
    // Exactly two findings means that the warning about the free column top, present in the
    // unedited cantilever, has gone.
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].message, "Elemen 1 memakai penampang yang tidak ada.");
    EXPECT_EQ(v[0].severity, IssueSeverity::Error);
    EXPECT_EQ(v[1].fix, QuickFix::FoundationData);
}

// The ratio is of EA alone: the added diagonal is √(6² + 3²) = 6.71 m long and the columns 3 m,
// yet no length enters the expected 188000.
TEST(ModelCheck, AxialStiffnessContrast) {
    // EA of 400 × 400 concrete: 0.16 m² · 23.5e6 kPa = 3.76e6 kN; a General steel section of
    // 0.001 cm² = 1e-7 m² · 200e6 kPa = 20 kN; 3.76e6 / 20 = 188000 > 1e5
    Project p = portal();
    FrameSection s;
    s.name = "tiny";
    s.material = 1;
    // The first value is the area in cm², the only one this check depends on; the others just have
    // to be plausible.
    s.shape = shape::General{0.001, 1, 1, 1, 10, 10};
    p.sections.push_back(s);
    frame(p, 0, 3, 1);
    EXPECT_EQ(format_model_issues(check_model(p)),
              "[PERINGATAN] Kontras kekakuan aksial antar-elemen sangat besar (188000.0): kondisi numerik buruk.\n");
    // 0.01 cm²: EA 200 kN, 18800 is below the limit
    std::get<shape::General>(p.sections[1].shape).a_cm2 = 0.01;
    // 3.76e6 / 200 = 18800, so tenfold area is enough to bring the contrast under the limit and
    // the list is empty again.
    EXPECT_EQ(format_model_issues(check_model(p)), "Tidak ada masalah ditemukan.");
}

// A material whose constants are derived reads the derived values, as the analysis does:
// stored E = ν = 0 with fc' 25 gives Ec = 4700·√25 = 23 500 MPa, ν 0.2; entered by hand
// (manual) the stored zero is what the analysis would take, and it is refused.
TEST(ModelCheck, DerivedConstantsAreTheOnesChecked) {
    struct Case {
        const char* name;
        bool manual;
        const char* text;
    };
    const Case cases[] = {
        {"derived", false, "Tidak ada masalah ditemukan."},
        {"entered by hand", true, "[KESALAHAN] Material \"C25\": E = 0 kPa, di luar rentang wajar "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = portal();
        // Only E is cleared; fc' stays at 25 MPa, which is what the derived value is computed
        // from.
        p.materials[0].e = 0.0;
        p.materials[0].manual = c.manual;
        const std::string text = format_model_issues(check_model(p));
        // The refusal is matched by its beginning only, so the limits of the range that follow can
        // change without touching this test.
        if (c.manual)
            EXPECT_EQ(text.find(c.text), 0u) << text;
        else
            EXPECT_EQ(text, c.text);
    }
}

// The benchmarks' building stores its concrete with E = ν = 0 and derived constants: the model
// check lets it through to the analysis that derives them.
TEST(ModelCheck, TheBenchBuildingHasNoError) {
    const auto issues = check_model(run_building(2, 1, 3.0));
    // Only errors are ruled out; warnings and notes about this building are allowed.
    for (const ModelIssue& i : issues) EXPECT_NE(i.severity, IssueSeverity::Error) << i.message;
}

// An empty list gives a fixed sentence without a newline, while each finding gets its severity
// word in brackets and a closing newline.
TEST(ModelCheck, FormattedText) {
    EXPECT_EQ(format_model_issues({}), "Tidak ada masalah ditemukan.");
    ModelIssue w;
    w.message = "Tidak ada beban yang didefinisikan.";
    w.severity = IssueSeverity::Warning;
    EXPECT_EQ(format_model_issues({w}), "[PERINGATAN] Tidak ada beban yang didefinisikan.\n");
    EXPECT_STREQ(severity_word(IssueSeverity::Error), "KESALAHAN");
    EXPECT_STREQ(severity_word(IssueSeverity::Info), "INFO");
}

TEST(ModelCheck, CoincidentPairsAsTheFullComparisonFindsThem) {
    // Clusters of joints within a few mm, in shuffled index order, with not-a-number and
    // infinite coordinates among them.
    std::uint64_t seed = 12345;
    // A linear congruential generator whose unsigned product wraps modulo 2^64 by definition. The
    // top 53 bits, divided by 2^53, give a double in [0, 1). Written out here, it yields the same
    // joints on every platform, which the standard library's distributions do not promise.
    auto next = [&] {
        seed = seed * 6364136223846793005ull + 1442695040888963407ull;
        return double(seed >> 11) / double(1ull << 53);
    };
    // At 0.5 mm two joints of one cluster are at most 0.5·√3 = 0.87 mm apart, so whole clusters
    // pair up. At 2 mm and 10 mm pairs and near misses mix, which exercises the limit itself.
    for (const double spread : {0.0005, 0.002, 0.01}) {
        SCOPED_TRACE(spread);
        std::vector<PJoint> joints(600);
        for (auto& j : joints) {
            // Twenty centres, from 0 to 9.5 m in steps of 0.5 m, share 600 joints, about 30 each.
            // Drawing the centre at random scatters each cluster over the index range.
            const double cx = std::floor(next() * 20) * 0.5;
            j.pos = {cx + next() * spread, 0.3 + next() * spread, next() * spread};
        }
        // Not-a-number has no place in an ordering, so a search that sorts by coordinate has to
        // set it aside. The two infinite joints differ by inf − inf, again not a number, so no
        // distance below 1 mm comes out of them.
        joints[17].pos.y = std::numeric_limits<double>::quiet_NaN();
        joints[40].pos.x = std::numeric_limits<double>::infinity();
        joints[41].pos.x = std::numeric_limits<double>::infinity();
        const CoincidentPairs want = fixture::every_coincident_pair(joints);
        const CoincidentPairs got = coincident_joint_pairs(joints);
        // Guards the comparison itself: two empty results would agree without proving anything.
        EXPECT_GT(want.count, 5u);
        EXPECT_EQ(got.count, want.count);
        EXPECT_EQ(got.first, want.first);
    }
}

TEST(ModelCheck, CoincidentPairsOfJointsOnOnePoint) {
    // Heaps of joints on exactly one point each, 0.4 mm apart in pairs of heaps and with single
    // joints near them; counted, not visited, yet as the full comparison finds them.
    std::vector<PJoint> joints;
    const auto put = [&](double x, double y) { joints.emplace_back().pos = {x, y, 3.0}; };
    // Four heaps of 75 joints stand 0.5 m apart. Every third step adds a joint 0.4 mm beside its
    // heap, 25 per heap, and every fiftieth one 0.7 mm off in y, three each at x = 0 and x = 1.
    // The farthest two in a group are √(0.4² + 0.7²) = 0.81 mm apart, so groups of 103, 100, 103
    // and 100 pair completely: 20406 pairs.
    for (int k = 0; k < 300; ++k) {
        put(double(k % 4) * 0.5, 0.0);
        if (k % 3 == 0) put(double(k % 4) * 0.5 + 0.0004, 0.0);
        if (k % 50 == 0) put(double(k % 4) * 0.5, 0.0007);
    }
    const CoincidentPairs want = fixture::every_coincident_pair(joints);
    const CoincidentPairs got = coincident_joint_pairs(joints);
    EXPECT_EQ(got.count, want.count);
    EXPECT_EQ(got.first, want.first);
    // 100,000 free joints on one point: n(n − 1)/2 pairs, the first five with joint 0 and the next
    std::vector<PJoint> heap(100000);
    const CoincidentPairs pairs = coincident_joint_pairs(heap);
    // That is 4,999,950,000 pairs, more than 32 bits hold, so both the count and this product need
    // 64 bits. It is also why the pairs cannot be visited one at a time.
    EXPECT_EQ(pairs.count, 100000ull * 99999ull / 2);
    EXPECT_EQ(pairs.first, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
}

// Values that are each a number but no real input: every one is an error naming where it stands,
// as the first finding (the range check comes before the other checks).
TEST(ModelCheck, ImplausibleSettingsShapesAndReferences) {
    // These helpers build edits for the table. The returned functions capture by copy because they
    // run after the helper's arguments are gone.
    const auto seismic = [](const std::function<void(SeismicInput&)>& edit) {
        return [edit](Project& p) {
            p.seismic.enabled = true;
            edit(p.seismic.input);
        };
    };
    const auto wind_speed = [](double v) {
        return [v](Project& p) {
            p.wind.enabled = true;
            p.wind.v = v;
        };
    };
    const auto shape_of = [](Shape s) { return [s](Project& p) { p.sections[0].shape = s; }; };
    // The combination is named U1 so that a term can refer to the combination holding it, which
    // one row uses to test self-reference.
    const auto manual = [](std::vector<ComboTermFactor> terms) {
        return [terms](Project& p) {
            PCombo c;
            c.name = "U1";
            c.terms = terms;
            c.manual = true;
            p.combos.push_back(c);
        };
    };
    struct Case {
        const char* name;
        Edit edit;
        const char* first;  // the first finding's text, an error
    };
    const Case cases[] = {
        {"wind at 1e308 m/s", wind_speed(1e308),
         "Angin: kecepatan angin V = 1e+308 m/s, di luar rentang wajar (0, 100] m/s."},
        {"wind at -30 m/s", wind_speed(-30), "Angin: kecepatan angin V = -30 m/s, di luar rentang wajar (0, 100] m/s."},
        {"TL 0", seismic([](SeismicInput& s) { s.tl = 0; }), "Gempa: TL = 0 s, di luar rentang wajar [1, 20] s."},
        {"Cd 0", seismic([](SeismicInput& s) { s.cd = 0; }), "Gempa: Cd = 0, di luar rentang wajar [1, 6.5]."},
        {"S1 -0.4 g", seismic([](SeismicInput& s) { s.s1 = -0.4; }),
         "Gempa: S1 = -0.4 g, di luar rentang wajar (0, 2] g."},
        {"Ss 1000 g", seismic([](SeismicInput& s) { s.ss = 1000; }),
         "Gempa: Ss = 1000 g, di luar rentang wajar (0, 4] g."},
        {"R 0", seismic([](SeismicInput& s) { s.r = 0; }), "Gempa: R = 0, di luar rentang wajar [1, 8]."},
        {"a joint moment of 1e9 kN·m",
         [](Project& p) {
             // The load sits on joint index 1, shown as joint 2, and the fifth component is the
             // moment about Y.
             p.cases[0].joint_loads.push_back({1, {0, 0, 0, 0, 1e9, 0}});
         },
         "Kasus beban \"DEAD\", beban joint 2: momen MY = 1e+09 kN·m, di luar rentang wajar [-1e+08, 1e+08] kN·m."},
        {"a spring of -5", [](Project& p) { p.joints[0].spring[1] = -5; },
         "Joint 1: pegas UY = -5 kN/m, kN·m/rad, di luar rentang wajar [0, 1e+12] kN/m, kN·m/rad."},
        {"mass source -1", [](Project& p) { p.modal.mass_cases[0].factor = -1; },
         "Sumber massa \"DEAD\": faktor sumber massa = -1, di luar rentang wajar [0, 10]."},
        {"I with 2 tf > h", shape_of(shape::IShape{300, 150, 6.5, 160}),
         "Penampang \"K400\": 2·tf = 320 mm tidak kurang dari h = 300 mm: badan tidak bertinggi, bentuk ini tidak "
         "mungkin."},
        {"I with tw > bf", shape_of(shape::IShape{300, 150, 200, 9}),
         "Penampang \"K400\": tw = 200 mm lebih dari bf = 150 mm: badan lebih lebar dari sayap, bentuk ini tidak "
         "mungkin."},
        {"pipe with t > d/2", shape_of(shape::Pipe{100, 60}),
         "Penampang \"K400\": 2·t = 120 mm lebih dari d = 100 mm: dinding melewati pusat, bentuk ini tidak mungkin."},
        {"box with 2t = b", shape_of(shape::Box{200, 100, 50}),
         "Penampang \"K400\": 2·t = 100 mm tidak kurang dari b = 100 mm: tidak ada rongga, bentuk ini tidak mungkin."},
        {"angle with t = leg", shape_of(shape::Angle{70, 70, 70}),
         "Penampang \"K400\": t = 70 mm tidak kurang dari h = 70 mm: kaki tanpa panjang, bentuk ini tidak mungkin."},
        {"area 1e-300", shape_of(shape::General{1e-300, 1, 1, 1, 10, 10}),
         "Penampang \"K400\": luas A = 1e-300 cm², di luar rentang wajar [0.0001, 1e+06] cm²."},
        {"rigid end zone -1 m", [](Project& p) { p.frames[2].rigid_i = -1; },
         "Elemen 3: zona kaku i = -1 m negatif; zona kaku diukur dari ujung ke dalam elemen."},
        {"rigid end zones longer than the beam",
         [](Project& p) {
             // The zones take 4 + 3 = 7 m of a 6 m beam. Each is shorter than the beam, so only
             // their sum is at fault.
             p.frames[2].rigid_i = 4;
             p.frames[2].rigid_j = 3;
         },
         "Elemen 3: zona kaku i + j = 7 m tidak lebih pendek dari panjang elemen 6 m: tidak tersisa bagian yang "
         "lentur."},
        {"cardinal 99", [](Project& p) { p.frames[0].cardinal = 99; },
         "Elemen 1: titik sisip (cardinal) = 99, harus 1 sampai 9, atau 10 untuk titik berat."},
        {"a case without a name", [](Project& p) { p.cases[0].name.clear(); },
         "Kasus beban nomor 1 tidak bernama: kombinasi dan hasil tidak dapat menyebutnya. Beri nama."},
        {"fy 0", [](Project& p) { p.design.fy_main = 0; },
         "Preferensi desain: fy tulangan utama = 0 MPa, di luar rentang wajar [200, 700] MPa."},
        {"fy 1e308", [](Project& p) { p.design.fy_stirrup = 1e308; },
         "Preferensi desain: fy tulangan sengkang = 1e+308 MPa, di luar rentang wajar [200, 700] MPa."},
        {"beam bars of 0 mm", [](Project& p) { p.design.d_beam = 0; },
         "Preferensi desain: diameter tulangan balok = 0 mm, di luar rentang wajar [4, 60] mm."},
        {"a manual combination of a missing case",
         manual({{combo_term::Case{"DEAD"}, 1.2}, {combo_term::Case{"GONE"}, 1.6}}),
         "Kombinasi \"U1\" menyebut kasus beban \"GONE\" yang tidak ada."},
        {"a manual combination of itself", manual({{combo_term::Combo{"U1"}, 1.0}}),
         "Kombinasi \"U1\" menyebut dirinya sendiri: kombinasi tidak dapat memuat dirinya."},
        {"a spectrum that is not made", manual({{combo_term::Spectral{"RSX"}, 1.0}}),
         "Kombinasi \"U1\" menyebut spektrum \"RSX\" yang tidak ada."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Project p = portal();
        c.edit(p);
        const auto issues = check_model(p);
        // Stops the test before the first finding is read from an empty list.
        ASSERT_FALSE(issues.empty());
        EXPECT_EQ(issues[0].message, c.first);
        EXPECT_EQ(issues[0].severity, IssueSeverity::Error);
    }
}

// The counterpart of the table above: values on or just inside the limits must pass. Only errors
// fail the test, so an edit may still cause warnings.
TEST(ModelCheck, PlausibleBoundsAndGeneratedNamesAreAccepted) {
    const Edit edits[] = {
        [](Project& p) {
            // TL takes its lowest accepted value, R and Ss their highest; the next edit takes TL
            // to its upper end of 20 s.
            p.seismic.enabled = true;
            p.seismic.input.tl = 1;
            p.seismic.input.r = 8;
            p.seismic.input.ss = 4;
        },
        [](Project& p) {
            p.seismic.enabled = true;
            p.seismic.input.tl = 20;
        },
        [](Project& p) {
            p.sections[0].shape = shape::IShape{300, 150, 150, 149};
        },  // 2·tf < h, tw = bf
        [](Project& p) {
            p.sections[0].shape = shape::Pipe{100, 50};
        },  // a solid round bar
        [](Project& p) {
            // 3 + 2.99 = 5.99 m leaves 1 cm of the 6 m beam flexible, which is enough.
            p.frames[2].rigid_i = 3;
            p.frames[2].rigid_j = 2.99;
        },
        [](Project& p) {  // the seismic and spectral cases the run makes
            // The project stores only DEAD. EX(+e) and RSY exist because seismic and response
            // spectrum are switched on; with both off, a reference to a spectrum is refused.
            p.seismic.enabled = p.seismic.response_spectrum = true;
            PCombo c;
            c.name = "U1";
            c.manual = true;
            c.terms = {{combo_term::Case{"EX(+e)"}, 1.0}, {combo_term::Spectral{"RSY"}, 1.0}};
            p.combos.push_back(c);
        },
    };
    for (std::size_t k = 0; k < std::size(edits); ++k) {
        SCOPED_TRACE(k);
        Project p = portal();
        edits[k](p);
        for (const ModelIssue& i : check_model(p)) EXPECT_NE(i.severity, IssueSeverity::Error) << i.message;
    }
}

TEST(ModelCheck, HugeStiffnessContrastInEngineeringForm) {
    // EA of a 100 m² steel section: 100 · 200e6 = 2e10 kN; of a 0.01 mm² one: 1e-8 · 200e6 = 2 kN;
    // 2e10 / 2 = 1e10, written 10.0e9
    Project p = portal();
    // Both areas, in cm², are the very ends of the accepted range, so no range error arises and
    // the contrast is as large as two steel sections can make it.
    for (const double a : {1e6, 1e-4}) {
        FrameSection s;
        s.name = "G" + std::to_string(p.sections.size());
        s.material = 1;
        s.shape = shape::General{a, 1e6, 1e6, 1e6, 100, 100};
        p.sections.push_back(s);
    }
    // The two sections go on the portal's two diagonals, as sections 1 and 2 in the order in which
    // the loop added them.
    frame(p, 0, 3, 1);
    frame(p, 1, 2, 2);
    const auto issues = check_model(p);
    const auto contrast = std::find_if(issues.begin(), issues.end(), [](const ModelIssue& i) {
        return i.message.starts_with("Kontras kekakuan aksial");
    });
    ASSERT_NE(contrast, issues.end());
    EXPECT_EQ(contrast->message, "Kontras kekakuan aksial antar-elemen sangat besar (10.0e9): kondisi numerik buruk.");
}

// An empty result means the value is accepted, and the upper ends 20 and 100 belong to their
// ranges. Infinity is refused as out of range, whereas not-a-number gets a sentence of its own.
TEST(ModelCheck, FieldRefusalInTheScreenLanguage) {
    EXPECT_FALSE(field_refusal(Quantity::LongPeriod, 20, Lang::Id));
    EXPECT_FALSE(field_refusal(Quantity::WindSpeed, 100, Lang::En));
    EXPECT_EQ(field_refusal(Quantity::WindSpeed, -30, Lang::Id),
              "Di luar rentang wajar (0, 100] m/s; nilai lama dipakai");
    EXPECT_EQ(field_refusal(Quantity::ResponseR, std::numeric_limits<double>::infinity(), Lang::En),
              "Outside the plausible range [1, 8]; the old value stays");
    EXPECT_EQ(field_refusal(Quantity::SpectralSs, std::nan(""), Lang::En), "Not a number; the old value stays");
}

TEST(ModelCheck, StiffnessBelowTheDigitsOfANumberIsAnError) {
    // Joint 4 moved to x = 9.9e6 m: members 2 and 3 become L ≈ 9 899 994 m long. Their smallest
    // term is 12EI/L³ and the model's largest the 3 m column's EA/3; E cancels, leaving
    // 36·I / (A·L³) = 36 · 0.4⁴/12 / (0.16 · 9.702972e20) = 4.9e-22, far below 1e-12.
    Project p = portal();
    // Only joint 3 moves, so column 1 and the beam are stretched while column 0 keeps its 3 m and
    // supplies the largest stiffness to compare with.
    p.joints[3].pos.x = 9.9e6;
    const auto issues = check_model(p);
    // Other findings may accompany such a model, so only those on numerical precision are
    // collected, and their number and order are compared below.
    std::vector<std::string> span;
    for (const ModelIssue& i : issues)
        if (i.message.find("ketelitian bilangan") != std::string::npos) {
            EXPECT_EQ(i.severity, IssueSeverity::Error);
            span.push_back(i.message);
        }
    const std::string tail =
        " m): kekakuannya hanya 4.9e-22 kali kekakuan terbesar model, di bawah ketelitian bilangan "
        "(1e-12): matriks kekakuan singular secara numerik. Periksa koordinat joint ";
    EXPECT_EQ(span, (std::vector<std::string>{"Elemen 2 (panjang 9.900e6" + tail + "2 dan 4.",
                                              "Elemen 3 (panjang 9.900e6" + tail + "3 dan 4."}));
    // the whole portal that far off keeps its members' lengths and stands
    Project q = portal();
    // Lengths are differences of coordinates, and these stay exactly 3 m and 6 m after the shift,
    // so large coordinates alone must not raise the error.
    for (PJoint& j : q.joints) j.pos.x += 9.9e6;
    for (const ModelIssue& i : check_model(q)) EXPECT_EQ(i.message.find("ketelitian bilangan"), std::string::npos);
}

TEST(ModelCheck, WallOfAMaterialOtherThanConcreteIsRefused) {
    // the portal's frame filled with a wall (joints 0, 1, 3, 2) of a wall type: steel BJ41 is
    // refused in either language with the wall named; concrete C25, or a steel slab that is no
    // wall, is not
    const auto with_wall = [](std::size_t material, AreaKind kind) {
        // The slab type is of kind Wall in every case; what varies is the kind of the area using
        // it. The steel row with a Slab area therefore shows that the area's kind decides.
        Project p = portal();
        SlabType t;
        t.name = "Dinding 200";
        t.thickness_mm = 200;
        t.kind = AreaKind::Wall;
        t.material = material;
        p.slab_types.push_back(t);
        const std::size_t a = area(p, {0, 1, 3, 2});
        p.areas[a].slab = p.slab_types.size() - 1;
        p.areas[a].kind = kind;
        p.areas[a].shell = true;
        return p;
    };
    struct Case {
        std::size_t material;
        AreaKind kind;
        Lang lang;
        const char* message;  // nullptr: no such finding
    };
    const Case cases[] = {
        {1, AreaKind::Wall, Lang::Id,
         "Tipe dinding \"Dinding 200\" memakai material \"BJ41\" yang bukan beton: dinding hanya didesain sebagai "
         "beton bertulang. Beri tipe dinding material beton (Definisi › Tipe pelat)."},
        {1, AreaKind::Wall, Lang::En,
         "Wall type \"Dinding 200\" uses material \"BJ41\", which is not concrete: walls are designed as reinforced "
         "concrete only. Give the wall type a concrete material (Define › Slab types)."},
        {0, AreaKind::Wall, Lang::Id, nullptr},
        {1, AreaKind::Slab, Lang::Id, nullptr},
    };
    for (const Case& c : cases) {
        const auto issues = check_model(with_wall(c.material, c.kind), c.lang);
        // Matches the opening words in either language, so one search serves all rows.
        const auto found = std::find_if(issues.begin(), issues.end(), [](const ModelIssue& i) {
            return i.message.starts_with("Tipe dinding") || i.message.starts_with("Wall type");
        });
        if (!c.message) {
            // The failure text is evaluated only when the comparison fails, that is when a finding
            // exists, so the end iterator is not read on success.
            EXPECT_EQ(found, issues.end()) << found->message;
            continue;
        }
        ASSERT_NE(found, issues.end());
        EXPECT_EQ(found->message, c.message);
        EXPECT_EQ(found->severity, IssueSeverity::Error);
        // The text speaks of the wall type, but the finding points at the area that uses it.
        EXPECT_EQ(found->areas, std::vector<std::size_t>{0});
    }
}
