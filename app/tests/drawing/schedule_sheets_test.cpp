// The bar schedule and the material quantity sheets, each written into a document of its own from
// hand-made schedule rows and take-offs, and read back from the DXF by ezdxf; the sample model's
// set with them and the slab sheets, as DXF and PDF.
#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/bar_schedule.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/dxf.hpp"
#include "drawing/quantity_sheet.hpp"
#include "drawing/sheet_frame.hpp"
#include "project/library.hpp"
#include "wizard/wizard.hpp"

#include "dxf_items.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace tavik;
using tavik::fixture::DxfItem;
using tavik::fixture::DxfRead;
using tavik::fixture::EzdxfReader;

namespace {

// A row of n bars of Ø dia × length mm on `sets` members, weighed as the producers do.
BarScheduleRow row(std::string mark, double dia, double length, std::uint32_t n, std::uint32_t sets,
                   std::string shape = "lurus") {
    return {std::move(mark), std::move(shape), dia, length, bar_weight(dia, length, n) * sets, n, sets};
}

std::vector<BarScheduleRow> rows(const std::string& prefix, std::size_t count) {
    std::vector<BarScheduleRow> out;
    for (std::size_t k = 0; k < count; ++k)
        out.push_back(row(prefix + "-" + std::to_string(k + 1), 13, 1000 + 10 * k, 4, 2));
    return out;
}

double sum(const std::vector<BarScheduleRow>& r) {
    double s = 0;
    for (const BarScheduleRow& x : r) s += x.weight;
    return s;
}

// An empty project on the paper (0 A1, 1 A3, 2 A2) and a build of it with design results.
struct Build {
    explicit Build(std::uint8_t paper) : p(new_project()) {
        p.info.paper = paper;
        b.emplace(start_drawing_build(DrawingInput{p, nullptr, &d, {}}));
    }
    Project p;
    DesignResults d;
    std::optional<DrawingBuild> b;
};

DxfRead read_back(EzdxfReader& reader, const CadDoc& doc) {
    DxfRead r = fixture::read_dxf_items(reader, write_dxf_document(doc));
    EXPECT_EQ(r.out["errors"], "0") << r.out["error"];
    return r;
}

const DxfItem* only(const DxfRead& r, std::string_view text) {
    const auto t = r.texts(text);
    EXPECT_EQ(t.size(), 1u) << text;
    return t.empty() ? nullptr : t[0];
}

}  // namespace

// ---------------------------------------------------------------- bar schedule

TEST(BarSchedule, NoRowsNoSheet) {
    Build s(0);
    draw_bar_schedule(*s.b);
    EXPECT_EQ(s.b->doc.sheet_count, 0u);
    EXPECT_TRUE(s.b->doc.sheets.empty());
}

TEST(BarSchedule, SlabGroupAlone) {
    // the row record holds the bars of one set in `count` and the members in `sets`: "n" and "Jml"
    const BarScheduleRow guard = row("S120-BX", 12.0, 2400.4, 5, 3);
    // 3 × 5 × 0.006165 × 12² × 2.4004 = 31.96 kg
    EXPECT_NEAR(guard.weight, 31.96, 0.005);
    EXPECT_EQ(bar_schedule_cells(guard),
              (std::array<std::string, 7>{"S120-BX", "lurus", "12", "2400", "5", "3", "32.0"}));
    // a description longer than its column: wrapped at its words, never cut, its line feed a blank
    const std::string long_text =
        "stek kolom D19 dari pondasi ke kolom lantai dasar dengan kait 90 derajat 12db dan\nsambungan lewatan 988 "
        "di atas pelat";
    const std::string one_line = [&] {
        std::string t = long_text;
        std::replace(t.begin(), t.end(), '\n', ' ');
        return t;
    }();

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Build s(0);
    s.b->slab_rows = {guard, row("S120-TX", 10, 1500, 8, 2, long_text)};
    draw_bar_schedule(*s.b);
    ASSERT_EQ(s.b->doc.sheets.size(), 1u);
    EXPECT_EQ(s.b->doc.sheets[0].title, "S-01 DAFTAR DAN REKAPITULASI BESI");
    EXPECT_EQ(s.b->doc.sheets[0].scale, 10);
    const DxfRead r = read_back(reader, s.b->doc);
    // A1 at 1:10: the table from x 29, its header at y 594 − 21, rows from 10.5 lower, 4.5 apart
    const double S = 10, x = 29 * S, yt = 573 * S;
    const DxfItem* head = only(r, "PELAT");
    ASSERT_TRUE(head);
    EXPECT_NEAR(head->v[0], x, 1e-6);
    EXPECT_NEAR(head->v[1], yt, 1e-6);
    for (const char* other : {"BALOK", "KOLOM", "PONDASI"}) EXPECT_TRUE(r.texts(other).empty()) << other;
    EXPECT_EQ(r.texts("Kode").size(), 1u);
    const std::array<const char*, 7> cells{"S120-BX", "lurus", "12", "2400", "5", "3", "32.0"};
    const std::array<double, 7> offsets{0, 30, 132, 145, 167, 182, 199};
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const auto hits = r.texts(cells[c]);
        ASSERT_FALSE(hits.empty()) << cells[c];
        EXPECT_NEAR(hits[0]->v[0], x + offsets[c] * S, 1e-6) << cells[c];
        EXPECT_NEAR(hits[0]->v[1], yt - 10.5 * S, 1e-6) << cells[c];
        EXPECT_NEAR(hits[0]->v[2], 2.5 * S, 1e-9);
    }
    // the second row's description: its lines one row pitch apart from the row's line down, each
    // within the 102 mm column (to 1 mm short of the next), together the whole text
    std::vector<const DxfItem*> lines;
    for (const DxfItem* t : r.of("TEXT", "S-TEXT"))
        if (std::abs(t->v[0] - (x + 30 * S)) < 1e-6 && t->v[1] < yt - 12 * S) lines.push_back(t);
    std::sort(lines.begin(), lines.end(), [](const DxfItem* a, const DxfItem* b) { return a->v[1] > b->v[1]; });
    ASSERT_GE(lines.size(), 2u);
    std::string joined;
    for (std::size_t k = 0; k < lines.size(); ++k) {
        EXPECT_NEAR(lines[k]->v[1], yt - (15 + 4.5 * double(k)) * S, 1e-6) << k;
        EXPECT_LE(text_width(sheet_fonts(), lines[k]->text, 1.4 * 2.5 * S), 101.0 * S) << lines[k]->text;
        joined += (k ? " " : "") + lines[k]->text;
    }
    EXPECT_EQ(joined, one_line);
    const double extra = 4.5 * double(lines.size() - 1);

    // 31.96 + 2 × 8 × 0.006165 × 10² × 1.5 = 31.96 + 14.80 = 46.76 kg
    const std::string total = fixed(guard.weight + bar_weight(10, 1500, 8) * 2, 1);
    EXPECT_EQ(total, "46.8");
    const DxfItem* jumlah = only(r, "Jumlah 46.8 kg");
    ASSERT_TRUE(jumlah);
    EXPECT_NEAR(jumlah->v[0], x + 167 * S, 1e-6);
    EXPECT_NEAR(jumlah->v[1], yt - (15 + extra + 6.3) * S, 1e-6);
    // the recapitulation left of the title block's edge (841 − 15 − 175)
    const DxfItem* recap = only(r, "PELAT: 46.8 kg");
    ASSERT_TRUE(recap);
    EXPECT_NEAR(recap->v[0], 651 * S, 1e-6);
    EXPECT_NEAR(recap->v[1], 110.9 * S, 1e-6);
    const DxfItem* grand = only(r, "Total: 46.8 kg (+ sisa potong %%p 5 %)");
    ASSERT_TRUE(grand);
    EXPECT_NEAR(grand->v[1], 106.45 * S, 1e-6);  // 4.45 under the one group line
    EXPECT_TRUE(r.texts("Daftar lengkap ada di laporan / ekspor Excel.").empty());
    for (const DxfItem* t : r.of("TEXT", "S-TEXT")) EXPECT_EQ(t->text.find(','), std::string::npos) << t->text;
}

TEST(BarSchedule, HeaderNearTheBottomContinuesInTheNextColumn) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Build s(0);
    // 104 beam rows end at y 562.5 − 103 × 4.5 = 99; "Jumlah" at 92.7; the column header 11.25
    // lower at 81.45, whose first row would stand at 70.95, below 79
    s.b->beam_rows = rows("B1", 104);
    s.b->column_rows = rows("K1", 2);
    draw_bar_schedule(*s.b);
    const DxfRead r = read_back(reader, s.b->doc);
    const double S = 10;
    const DxfItem* head = only(r, "KOLOM");
    const DxfItem* next = only(r, "KOLOM (lanjutan)");
    const DxfItem* first = only(r, "K1-1");
    ASSERT_TRUE(head && next && first);
    EXPECT_NEAR(head->v[0], 29 * S, 1e-6);
    EXPECT_NEAR(head->v[1], 81.45 * S, 1e-6);
    EXPECT_NEAR(next->v[0], (29 + 236) * S, 1e-6);
    EXPECT_NEAR(next->v[1], 573 * S, 1e-6);
    EXPECT_NEAR(first->v[0], (29 + 236) * S, 1e-6);
    EXPECT_NEAR(first->v[1], (573 - 10.5) * S, 1e-6);
    EXPECT_EQ(r.texts("Kode").size(), 3u);  // BALOK, KOLOM, KOLOM (lanjutan)
}

// A schedule longer than the sheet on each paper: the group at which the listing stops totals all
// its rows, later groups are left out of table, recapitulation and total, the note is written,
// and nothing of the table stands over the recapitulation (below y 120).
TEST(BarSchedule, OverflowOnEveryPaper) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Case {
        std::uint8_t paper;
        double scale;
        std::size_t beams, columns;  // rows; the columns overflow
        std::size_t listed;          // column rows listed
    };
    // A1 (1:10): 50 beam rows from y 562.5 end at 342, "Jumlah" at 335.7, the columns' header
    // 11.25 lower at 324.45 and their rows from 313.95 to 79.95 (53); the second table column
    // from 562.5 to 81 (108); the third, over the recapitulation, from 562.5 to 130.5 (97): 258.
    // A2 (1:15): 10 beam rows from 388.5 end at 348; the columns' rows from 319.95 to 81.45 (54),
    // then the second table column, over the recapitulation, from 388.5 to 127.5 (59): 113.
    // A3 (1:25): one table column over the recapitulation; 10 beam rows from 265.5 end at 225;
    // the columns' rows from 196.95 to 129.45 (16).
    for (const Case& c : {Case{0, 10, 50, 300, 258}, Case{2, 15, 10, 200, 113}, Case{1, 25, 10, 40, 16}}) {
        SCOPED_TRACE(int(c.paper));
        Build s(c.paper);
        s.b->beam_rows = rows("B1", c.beams);
        s.b->column_rows = rows("K1", c.columns);
        s.b->slab_rows = rows("S1", 3);
        s.b->footing_rows = rows("P1", 3);
        draw_bar_schedule(*s.b);
        ASSERT_EQ(s.b->doc.sheets.size(), 1u);
        EXPECT_EQ(s.b->doc.sheets[0].scale, c.scale);
        const DxfRead r = read_back(reader, s.b->doc);
        const double S = c.scale, xrecap = (paper_size_of(paper_of(c.paper)).width - 190) * S;
        std::size_t listed = 0;
        for (const DxfItem* t : r.of("TEXT"))
            if (t->text.starts_with("K1-")) ++listed;
        EXPECT_EQ(listed, c.listed);
        const std::string beams = fixed(sum(s.b->beam_rows), 1), columns = fixed(sum(s.b->column_rows), 1);
        EXPECT_EQ(r.texts("Jumlah " + beams + " kg").size(), 1u);
        EXPECT_EQ(r.texts("Jumlah " + columns + " kg").size(), 1u);  // every row, listed or not
        EXPECT_EQ(r.texts("BALOK: " + beams + " kg").size(), 1u);
        EXPECT_EQ(r.texts("KOLOM: " + columns + " kg").size(), 1u);
        EXPECT_EQ(
            r.texts("Total: " + fixed(sum(s.b->beam_rows) + sum(s.b->column_rows), 1) + " kg (+ sisa potong %%p 5 %)")
                .size(),
            1u);
        for (const DxfItem* t : r.of("TEXT"))
            for (const char* later : {"PELAT", "PONDASI", "S1-", "P1-"})
                EXPECT_FALSE(t->text.starts_with(later)) << t->text;
        EXPECT_EQ(r.texts("Daftar lengkap ada di laporan / ekspor Excel.").size(), 1u);
        // the recapitulation from y 83 to 118.5 left of the title block; every other text of the
        // sheet's table stands above 120 where it reaches over xrecap
        for (const DxfItem* t : r.of("TEXT", "S-TEXT")) {
            if (t->v[0] == xrecap) continue;
            const double right = t->v[0] + 0.7 * t->v[2] * double(t->text.size());
            if (right > xrecap) {
                EXPECT_GE(t->v[1], 120 * S - 1e-6) << t->text;
            }
            EXPECT_LE(right, paper_size_of(paper_of(c.paper)).width * S) << t->text;
        }
    }
}

// On A3 the one table column stands over the recapitulation: a group header goes there only with
// room for its first row above y 126.3 (its "Jumlah" 6.3 lower, at 120 or higher); a group without
// that room is left out as the groups after an overflow are.
TEST(BarSchedule, GroupHeaderOverTheRecapitulation) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    struct Case {
        std::size_t beams;
        std::size_t listed;  // column rows listed; none: the group left out
    };
    // beam rows from 276 − 10.5 = 265.5, 4.5 apart.
    // 25 rows end at 157.5, "Jumlah" 151.2, the columns' header 11.25 lower at 139.95, its first
    // row at 129.45 and the second below 126.3: one row.
    // 31 rows end at 130.5, "Jumlah" 124.2, a header would stand at 112.95 over the
    // recapitulation (83 to 118.5): the columns are left out.
    for (const Case& c : {Case{25, 1}, Case{31, 0}}) {
        SCOPED_TRACE(c.beams);
        Build s(1);
        s.b->beam_rows = rows("B1", c.beams);
        s.b->column_rows = rows("K1", 5);
        draw_bar_schedule(*s.b);
        const DxfRead r = read_back(reader, s.b->doc);
        const double S = 25;
        std::size_t listed = 0;
        for (const DxfItem* t : r.of("TEXT")) listed += t->text.starts_with("K1-");
        EXPECT_EQ(listed, c.listed);
        const std::string beams = fixed(sum(s.b->beam_rows), 1), columns = fixed(sum(s.b->column_rows), 1);
        const DxfItem* last = only(r, "B1-" + std::to_string(c.beams));
        ASSERT_TRUE(last);
        EXPECT_NEAR(last->v[1], (265.5 - 4.5 * double(c.beams - 1)) * S, 1e-6);
        EXPECT_EQ(r.texts("BALOK: " + beams + " kg").size(), 1u);
        EXPECT_EQ(r.texts("KOLOM").size(), c.listed ? 1u : 0u);
        EXPECT_EQ(r.texts("Jumlah " + columns + " kg").size(), c.listed ? 1u : 0u);
        EXPECT_EQ(r.texts("KOLOM: " + columns + " kg").size(), c.listed ? 1u : 0u);
        const double total = sum(s.b->beam_rows) + (c.listed ? sum(s.b->column_rows) : 0.0);
        EXPECT_EQ(r.texts("Total: " + fixed(total, 1) + " kg (+ sisa potong %%p 5 %)").size(), 1u);
        EXPECT_EQ(r.texts("Daftar lengkap ada di laporan / ekspor Excel.").size(), 1u);
        const double xrecap = (420 - 190) * S;
        for (const DxfItem* t : r.of("TEXT", "S-TEXT"))
            if (t->v[0] != xrecap) {
                EXPECT_GE(t->v[1], 120 * S - 1e-6) << t->text;
            }
    }
}

// ---------------------------------------------------------------- material quantities

TEST(QuantitySheet, DrawnOnlyWithConcreteOrReinforcement) {
    CadDoc doc;
    Quantities steel;
    steel.profiles = {{"WF 300 (BJ 37)", 120, 4000}};
    draw_material_quantities(doc, steel);
    EXPECT_EQ(doc.sheet_count, 0u);
    Quantities rebar = steel;
    rebar.rebar = {{10, 50}};
    draw_material_quantities(doc, rebar);
    EXPECT_EQ(doc.sheet_count, 1u);
    EXPECT_EQ(doc.sheets.at(0).title, "S-01 REKAPITULASI VOLUME MATERIAL");
    EXPECT_EQ(doc.sheets.at(0).scale, 1);
}

// The two tables, their "JUMLAH" lines, the ratio line and where the notes start, on A1 (the
// tables' headings at 594 − 33 = 561, rows 7 apart, "JUMLAH" 8 below the last).
TEST(QuantitySheet, TablesTotalsAndNotes) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    const std::string note =
        "Aturan hitung: balok b x (h - t pelat) x bentang bersih; kolom b x h x tinggi tingkat; "
        "pelat luas x tebal; pondasi b x l x h; sloof b x h x bentang bersih.";
    struct Case {
        const char* name;
        Quantities q;
        const char *volume, *formwork, *weight, *ratio;  // the "JUMLAH" values; the ratio line or ""
        double notes;                                    // y of the first note
    };
    const std::vector<ConcreteGroup> five{
        {"Pondasi", 12.5, 40}, {"Sloof", 3.25, 30}, {"Kolom", 8, 80.3}, {"Balok", 1234.5, 1000}, {"Pelat", 20, 200}};
    const std::vector<Case> cases{
        // no concrete: 0.00 and 0.0, no ratio; 561 − 7 − 8 = 546 for the bars, yc = 553: notes at 530
        {"rebar only", {{}, {{13, 250.04}}, {}}, "0.00", "0.0", "250.0", "", 530},
        // no bars: the ratio 0 / 20 = 0; yr = 553, ratio at 545; yc = 546: notes at 529
        {"concrete only", {{{"Pelat", 20, 160}}, {}, {}}, "20.00", "160.0", "0.0", "0", 529},
        // five groups: yc = 561 − 35 − 8 = 518; two diameters: yr 539, ratio 531; notes at 502;
        // 1278.25 m³, 1350.3 m², 3000 / 1278.25 = 2.35 kg/m³
        {"five groups", {five, {{10, 1000}, {16, 2000}}, {}}, "1278.25", "1350.3", "3000.0", "2", 502},
        // one group, yc 546; five diameters, yr = 561 − 35 − 8 = 518, ratio 15 / 2.5 = 6 at 510:
        // notes at 494
        {"ratio lowest",
         {{{"Kolom", 2.5, 10}}, {{10, 1}, {13, 2}, {16, 3}, {19, 4}, {22, 5}}, {}},
         "2.50",
         "10.0",
         "15.0",
         "6",
         494},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_current_paper(Paper::A1);
        CadDoc doc;
        draw_material_quantities(doc, c.q);
        const DxfRead r = read_back(reader, doc);
        const auto at = [&](std::string_view text, double x, double y) {
            for (const DxfItem* t : r.texts(text))
                if (t->v[0] == x && t->v[1] == y) return true;
            return false;
        };
        const auto jumlah = r.texts("JUMLAH");
        ASSERT_EQ(jumlah.size(), 2u);
        const double yc = jumlah[0]->v[1], yr = jumlah[1]->v[1];
        EXPECT_EQ(jumlah[0]->v[0], 30);
        EXPECT_EQ(jumlah[1]->v[0], 230);
        EXPECT_TRUE(at(c.volume, 90, yc)) << c.volume;
        EXPECT_TRUE(at(c.formwork, 130, yc)) << c.formwork;
        EXPECT_TRUE(at(c.weight, 280, yr)) << c.weight;
        const std::string ratio = std::string("Rasio rata-rata ") + c.ratio + " kg/m3 beton (+ sisa potong %%p 5 %)";
        std::size_t ratios = 0;
        for (const DxfItem* t : r.of("TEXT")) ratios += t->text.starts_with("Rasio");
        EXPECT_EQ(ratios, *c.ratio ? 1u : 0u);
        if (*c.ratio) {
            EXPECT_EQ(r.texts(ratio).size(), 1u) << ratio;
        }
        const DxfItem* first = only(r, note);
        ASSERT_TRUE(first);
        EXPECT_EQ(first->v[1], c.notes);
        EXPECT_EQ(first->v[0], 30);
        const DxfItem* second =
            only(r, "Bekisting: sisi yang bersentuhan dengan beton. Volume untuk perkiraan, bukan pengganti RAB.");
        ASSERT_TRUE(second);
        EXPECT_EQ(second->v[1], c.notes - 6);
        for (const DxfItem* t : r.of("TEXT", "S-TEXT"))  // the numbers: no decimal comma, no separators
            if (t != second) {
                EXPECT_EQ(t->text.find(','), std::string::npos) << t->text;
            }
    }
}

// A row of 10 × D16 × 6000 mm from a schedule: 10 × 0.006165 × 16² × 6 = 94.69 kg under D16.
TEST(QuantitySheet, ScheduleRowUnderItsDiameter) {
    std::vector<BarScheduleRow> footing;
    add_bar_row(footing, "F1", "1", "lurus", 16, 6000, 10);
    ASSERT_EQ(footing.size(), 1u);
    EXPECT_NEAR(footing[0].weight, 94.69, 0.005);

    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Build s(0);
    s.b->footing_rows = footing;
    draw_material_quantities(*s.b);
    ASSERT_EQ(s.b->doc.sheets.size(), 1u);
    const DxfRead r = read_back(reader, s.b->doc);
    const DxfItem* dia = only(r, "D/%%c 16");
    ASSERT_TRUE(dia);
    const auto weights = r.texts("94.7");
    ASSERT_EQ(weights.size(), 2u);  // the row and the total
    EXPECT_EQ(weights[0]->v[1], dia->v[1]);
    EXPECT_EQ(weights[0]->v[0], dia->v[0] + 50);
}

// The four groups' rows summed per diameter rounded half away from zero, ascending.
TEST(QuantitySheet, DiametersRoundedAndSummedOverTheGroups) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Build s(0);
    s.b->footing_rows = {row("F1-1", 16, 6000, 10, 1)};  // 10 × 0.006165 × 16² × 6 = 94.69 kg
    s.b->beam_rows = {row("B1-1", 15.5, 2000, 4, 1)};    // 4 × 0.006165 × 15.5² × 2 = 11.85 kg, under D16
    s.b->slab_rows = {row("S1-BX", 12.5, 1000, 2, 3)};   // 3 × 2 × 0.006165 × 12.5² × 1 = 5.78 kg, under D13
    s.b->column_rows = {row("K1-1", 12.4, 1000, 8, 1)};  // 8 × 0.006165 × 12.4² × 1 = 7.58 kg, under D12
    draw_material_quantities(*s.b);
    const DxfRead r = read_back(reader, s.b->doc);
    // rows 7 apart from 561 − 7 = 554, the weights 50 to the right
    const std::array<std::pair<const char*, const char*>, 3> rows{
        {{"D/%%c 12", "7.6"}, {"D/%%c 13", "5.8"}, {"D/%%c 16", "106.5"}}};
    for (std::size_t k = 0; k < rows.size(); ++k) {
        const DxfItem* dia = only(r, rows[k].first);
        ASSERT_TRUE(dia);
        EXPECT_EQ(dia->v[1], 554 - 7.0 * double(k)) << rows[k].first;
        const DxfItem* weight = only(r, rows[k].second);
        ASSERT_TRUE(weight);
        EXPECT_EQ(weight->v[0], dia->v[0] + 50);
        EXPECT_EQ(weight->v[1], dia->v[1]);
    }
    EXPECT_EQ(r.texts("119.9").size(), 1u);  // 94.69 + 11.85 + 5.78 + 7.58
}

// Profiles beside the tables at xa + 400 on A1 and A2; on A3, whose sheet ends at 405, under the notes.
TEST(QuantitySheet, ProfilesStayOnTheSheet) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    Quantities q;
    q.rebar = {{10, 5}};
    for (int k = 0; k < 30; ++k) q.profiles.push_back({"Kayu 8/12 (" + std::to_string(k) + ")", 10, 50});
    for (const std::uint8_t paper : {0, 2, 1}) {
        SCOPED_TRACE(int(paper));
        set_current_paper(paper_of(paper));
        CadDoc doc;
        draw_material_quantities(doc, q);
        const DxfRead r = read_back(reader, doc);
        const DxfItem* title = only(r, "PROFIL BAJA / KAYU");
        const DxfItem* first = only(r, "Kayu 8/12 (0): 10.0 m, 50.0 kg");
        const DxfItem* last = only(r, "Kayu 8/12 (29): 10.0 m, 50.0 kg");
        ASSERT_TRUE(title && first && last);
        const double H = paper_size().height;
        if (paper == 1) {
            // the bars' "JUMLAH" at 297 − 33 − 15 = 249, the notes 16 lower at 233 and 227; the
            // table 16 below them
            EXPECT_EQ(title->v[0], 30);
            EXPECT_EQ(title->v[1], H - 33 - 31 - 22);
            EXPECT_EQ(first->v[1], H - 33 - 31 - 32);
        } else {
            EXPECT_EQ(title->v[0], 430);
            EXPECT_EQ(title->v[1], H - 23);
            EXPECT_EQ(first->v[1], H - 33);
        }
        EXPECT_EQ(first->v[1] - last->v[1], 29 * 6);  // no limit, nothing wraps
        EXPECT_LT(title->v[0], paper_size().width - 15);
    }
}

// ---------------------------------------------------------------- the sample model

TEST(DrawingSetSheets, SampleModelWithSchedulesAndSlabs) {
    EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    TAVIK_NEED("/usr/bin/qpdf");
    TAVIK_NEED("/usr/bin/pdftotext");
    const auto& [p, o, d, error] = fixture::designed_sample();
    ASSERT_EQ(error, "");
    ASSERT_FALSE(d.slabs.empty());
    const DrawingSetResult r = build_drawing_set(DrawingInput{p, &o, &d, {}});
    const auto out = reader.read(r.dxf);
    EXPECT_EQ(out.at("errors"), "0") << out.at("error");
    const auto pdf = write_drawing_pdf(r.preview, load_pdf_fonts());
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("sample.pdf", *pdf);
    EXPECT_EQ(test::run("qpdf --check " + file + " >/dev/null 2>&1").status, 0);
    const auto text = test::run("pdftotext " + file + " - 2>&1");
    EXPECT_EQ(text.status, 0);
    for (const char* t : {"DENAH PENULANGAN PELAT Lantai 2", "TABEL PELAT DAN POTONGAN TIPIKAL PELAT",
                          "REKAPITULASI BESI", "Jumlah", "REKAPITULASI VOLUME BETON DAN BEKISTING", "Rasio rata-rata"})
        EXPECT_NE(text.out.find(t), std::string::npos) << t;
}
