// The tables workbook read back with openpyxl: sheets, headers, rows of the single beam before
// and after analysis, the rules of the support words, loads and stations, and the two guards
// (non-finite numbers as text, the row limit of the element forces).
#include "interop/export.hpp"

#include "analysis/build.hpp"
#include "checks/design_run.hpp"
#include "detailing/member_bars.hpp"
#include "project/library.hpp"
#include "report/report_html.hpp"

#include "fixtures/html_probe.hpp"
#include "fixtures/sample_fixture.hpp"
#include "interchange_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>

using namespace tavik;
using namespace tavik::test;

namespace {

// Every cell of a workbook as openpyxl reads it: kind ("n" number, "s" text, "b" true/false)
// and value, by sheet and 1-based row and column; the sheet order; the bold cells.
struct Workbook {
    std::vector<std::string> sheets;
    // Keyed by sheet title, then by (row, column), with a (kind, value) pair as the content. Blank
    // cells have no entry, because the script skips them.
    std::map<std::string, std::map<std::pair<int, int>, std::pair<std::string, std::string>>> cells;
    std::map<std::string, std::vector<std::pair<int, int>>> bold;
    // Empty when the reader script ran to its end. Tests assert on it before they look at any
    // cell.
    std::string error;

    // A missing sheet gives "<no sheet>" and a blank cell gives "", so a comparison with real
    // content fails in both cases but shows which of the two it was.
    std::string text(const std::string& sheet, int row, int col) const {
        const auto s = cells.find(sheet);
        if (s == cells.end()) return "<no sheet>";
        const auto c = s->second.find({row, col});
        return c == s->second.end() ? "" : c->second.second;
    }
    std::string kind(const std::string& sheet, int row, int col) const {
        const auto s = cells.find(sheet);
        if (s == cells.end()) return "";
        const auto c = s->second.find({row, col});
        return c == s->second.end() ? "" : c->second.first;
    }
    // Records a failure when the cell is not numeric, but goes on. A blank cell then yields NAN,
    // which also fails the caller's EXPECT_NEAR or EXPECT_EQ because NAN compares unequal to
    // everything.
    double number(const std::string& sheet, int row, int col) const {
        EXPECT_EQ(kind(sheet, row, col), "n") << sheet << " " << row << "," << col;
        const std::string t = text(sheet, row, col);
        return t.empty() ? NAN : std::stod(t);
    }
    // The highest row that holds a non-blank cell, header included, so a sheet with two data rows
    // gives 3. The sheet must exist: at() throws for an unknown title.
    int rows(const std::string& sheet) const {
        int n = 0;
        for (const auto& [rc, v] : cells.at(sheet)) n = std::max(n, rc.first);
        return n;
    }
};

// Prints tab-separated records, one per line. The bool test comes before the number test because
// Python's bool is a subclass of int. Numbers go through float, so a whole number such as 1
// arrives as "1.0", while a text cell "1" stays "1"; the expected strings in the tests rely on
// that difference.
constexpr const char* k_dump = R"(import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    print('sheet\t' + ws.title)
    for row in ws.iter_rows():
        for c in row:
            if c.value is None: continue
            k = 'b' if isinstance(c.value, bool) else 'n' if isinstance(c.value, (int, float)) else 's'
            print('cell\t%s\t%d\t%d\t%s\t%s' % (ws.title, c.row, c.column, k, repr(float(c.value)) if k == 'n' else str(c.value)))
            if c.font is not None and c.font.b: print('bold\t%s\t%d\t%d' % (ws.title, c.row, c.column))
print('done')
)";

// Turns the script's records into a Workbook. The closing 'done' line matches no branch and is
// ignored.
Workbook read_workbook(const std::string& bytes) {
    Workbook w;
    const ScriptLines read = read_lines(k_dump, "model.xlsx", bytes);
    w.error = read.error;
    for (const std::vector<std::string>& f : read.lines) {
        if (f[0] == "sheet") {
            w.sheets.push_back(f.size() > 1 ? f[1] : "");
            // operator[] creates the entry even when no cell follows, so an empty sheet is still
            // told apart from a missing one and rows() returns 0 for it.
            w.cells[w.sheets.back()];
        } else if (f[0] == "cell" && f.size() >= 5) {
            // A record without a value field is stored as an empty string instead of reading past
            // the end of f.
            w.cells[f[1]][{std::stoi(f[2]), std::stoi(f[3])}] = {f[4], f.size() > 5 ? f[5] : ""};
        } else if (f[0] == "bold") {
            w.bold[f[1]].push_back({std::stoi(f[2]), std::stoi(f[3])});
        }
    }
    return w;
}

bool have_openpyxl() { return run("/usr/bin/python3 -c 'import openpyxl' 2>&1").status == 0; }

// A macro and not a function, because GTEST_SKIP returns from the function it is expanded in,
// which has to be the test body itself. The do/while makes it a single statement.
#define TAVIK_NEED_OPENPYXL()                                                      \
    do {                                                                           \
        if (!have_openpyxl()) GTEST_SKIP() << "python3-openpyxl is not installed"; \
    } while (0)

// Ticks all the tables. With o and d left null the workbook has just the four model sheets; with
// both given it has ten. o and d are passed on as pointers, so the objects behind them must
// outlive the returned input.
WorkbookInput all_tables(const Project& p, const AnalysisOutput* o = nullptr, const DesignResults* d = nullptr) {
    WorkbookInput in{p, o, d};
    in.tables.fill(true);
    return in;
}

// Exports and reads back in one step. A failed export is recorded as a test failure here and
// yields an empty Workbook, so that the caller still has something to look at.
Workbook exported(const WorkbookInput& in) {
    const auto bytes = export_tables_xlsx(in);
    EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error());
    return bytes.ok() ? read_workbook(*bytes) : Workbook{};
}

// Finds the index that WorkbookInput::result_case expects. An unknown name fails the test but
// still returns 0, so the caller can run on.
std::size_t set_index(const AnalysisOutput& o, const std::string& name) {
    const auto& sets = o.analysis_results.sets;
    for (std::size_t k = 0; k < sets.size(); ++k)
        if (sets[k].name == name) return k;
    ADD_FAILURE() << "no result set " << name;
    return 0;
}

// An analysis output of its own: one frame per station list, one set of each kind.
AnalysisOutput made_output(const std::vector<std::size_t>& stations) {
    AnalysisOutput o;
    auto& r = o.analysis_results;
    // A Signed set has one value per station, kept in min, and its max stays empty; the MaxMin set
    // fills both halves. The export therefore has to read a load case from min.
    fea::ResultSet single{"LC", {}, {}, fea::ResultKind::Signed};
    fea::ResultSet envelope{"ENV", {}, {}, fea::ResultKind::MaxMin};
    for (const std::size_t n : stations) {
        std::vector<double> xs;
        std::vector<fea::Six> f;
        for (std::size_t k = 0; k < n; ++k) {
            xs.push_back(double(k));
            // The first force component is the 1-based station number and the other five are zero,
            // so an exported row shows which station it came from: k = 5 gives 6.
            f.push_back({double(k + 1), 0, 0, 0, 0, 0});
        }
        r.stations.push_back(xs);
        single.min.member_forces.push_back(f);
        envelope.min.member_forces.push_back(f);
        envelope.max.member_forces.push_back(f);
    }
    // The load case goes before the envelope, and the expected row order and the truncation note
    // in the tests below depend on that.
    r.sets = {single, envelope};
    return o;
}

// n separate members 3 m high and 1 m apart that share no joints: member k joins joints 2k and 2k
// + 1, so member 1 joins 2 and 3. To go with made_output, n must equal the number of its station
// lists.
Project frames_project(std::size_t n) {
    Project p = new_project();
    for (std::size_t k = 0; k < n; ++k) {
        p.joints.push_back(joint_at(double(k), 0, 0));
        p.joints.push_back(joint_at(double(k), 0, 3));
        p.frames.push_back(PFrame{.i = 2 * k, .j = 2 * k + 1});
    }
    return p;
}

}  // namespace

TEST(XlsxExport, SupportWordsFollowTheSixFlags) {
    using F = std::array<bool, 6>;
    // The first three flags are translations, the last three rotations. A combination that matches
    // none of the four named patterns is "Custom", even a pinned support with just one rotation
    // added, as in the last row.
    const std::pair<F, const char*> rows[] = {{{1, 1, 1, 1, 1, 1}, "Jepit"},  {{1, 1, 1, 0, 0, 0}, "Sendi"},
                                              {{0, 0, 1, 0, 0, 0}, "Rol"},    {{0, 0, 0, 0, 0, 0}, "—"},
                                              {{1, 0, 0, 0, 0, 0}, "Custom"}, {{1, 1, 1, 1, 0, 0}, "Custom"}};
    for (const auto& [f, word] : rows) EXPECT_EQ(support_text(f), word);
}

// A name with NUL, BEL and ESC: the cell holds the name without them, and the reader opens it.
TEST(XlsxExport, ControlCharactersInNamesAreDropped) {
    TAVIK_NEED_OPENPYXL();
    Project p = single_beam();
    // The explicit length is needed because the literal contains a NUL, at which a plain C string
    // would end after "WF". The 14 bytes count × as two, its length in UTF-8. XML 1.0 does not
    // allow these three control characters, so a cell that kept them would make the workbook
    // unreadable.
    for (FrameSection& s : p.sections)
        if (s.name == "WF 300×150×6.5×9") s.name = std::string("WF\0 300\a\x1b×150", 14);
    const Workbook w = exported(all_tables(p));
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(w.text("Elemen", 2, 5), "WF 300×150");
}

TEST(XlsxExport, SingleBeamModelTablesBeforeAnalysis) {
    TAVIK_NEED_OPENPYXL();
    const Project p = single_beam();
    const Workbook w = exported(all_tables(p));
    ASSERT_TRUE(w.error.empty()) << w.error;
    // No analysis and no design are given, so the result sheets are left out although their tables
    // are ticked.
    EXPECT_EQ(w.sheets, (std::vector<std::string>{"Joint", "Elemen", "Penampang", "Beban"}));
    for (const auto& sheet : w.sheets) {
        ASSERT_TRUE(w.bold.count(sheet)) << sheet;
        const auto& b = w.bold.at(sheet);
        for (const auto& [r, c] : b) EXPECT_EQ(r, 1) << sheet;  // only the header is bold
        // Since the bold cells all lie in row 1, an equal count means that no header cell was left
        // plain.
        EXPECT_EQ(int(b.size()), int(std::count_if(w.cells.at(sheet).begin(), w.cells.at(sheet).end(),
                                                   [](const auto& kv) { return kv.first.first == 1; })));
    }
    EXPECT_EQ(w.text("Joint", 1, 1), "#");
    EXPECT_EQ(w.text("Joint", 1, 11), "RZ");
    // "1.0" is a number cell and "1" a text cell. Both supports read "Custom": the first fixes one
    // rotation on top of the three translations, the second fixes two translations only.
    const std::vector<std::string> j1{"1.0", "0.0", "0.0", "0.0", "Custom", "1", "1", "1", "1", "0", "0"};
    const std::vector<std::string> j2{"2.0", "6.0", "0.0", "0.0", "Custom", "0", "1", "1", "0", "0", "0"};
    for (int c = 1; c <= 11; ++c) {
        EXPECT_EQ(w.text("Joint", 2, c), j1[c - 1]) << c;
        EXPECT_EQ(w.text("Joint", 3, c), j2[c - 1]) << c;
    }
    EXPECT_EQ(w.kind("Joint", 2, 6), "s");  // the flags are text
    const std::vector<std::string> e1{"1.0", "1.0", "2.0", "6.0", "WF 300×150×6.5×9", "Frame", "0.0", "False", "False"};
    for (int c = 1; c <= 9; ++c) EXPECT_EQ(w.text("Elemen", 2, c), e1[c - 1]) << c;
    EXPECT_EQ(w.kind("Elemen", 2, 8), "b");
    EXPECT_EQ(w.text("Elemen", 1, 7), "β (°)");
    // the sections: the WF by its plates, the rectangle by b h³ / 12 and b h² / 6
    int wf = 0, rect = 0;
    // Sections are looked up by name, so their order in the project does not matter. The search
    // starts below the header, which leaves 0 free to mean not found.
    for (int r = 2; r <= w.rows("Penampang"); ++r) {
        if (w.text("Penampang", r, 1) == "WF 300×150×6.5×9") wf = r;
        if (w.text("Penampang", r, 1) == "B 300×500") rect = r;
    }
    ASSERT_TRUE(wf && rect);
    EXPECT_EQ(w.text("Penampang", wf, 2), "WF / I");
    // The sheet shows cm² and cm⁴: 4533 mm² / 100 = 45.33, and 69 325 191 mm⁴ / 10⁴ = 6932.52. In
    // the formulas 282 is 300 − 2·9, the web between the flanges, and 143.5 is 150 − 6.5.
    EXPECT_NEAR(w.number("Penampang", wf, 4), 45.33, 1e-9);    // 2·150·9 + 282·6.5 mm²
    EXPECT_NEAR(w.number("Penampang", wf, 5), 6932.52, 0.01);  // (150·300³ − 143.5·282³) / 12 mm⁴
    EXPECT_EQ(w.text("Penampang", rect, 2), "Rectangle");
    const double rect_values[] = {1500, 312500, 112500};  // cm², cm⁴: 30·50, 30·50³/12, 50·30³/12
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(w.number("Penampang", rect, 4 + c), rect_values[c], 1e-6);
    EXPECT_NEAR(w.number("Penampang", rect, 8), 12500, 1e-6);  // 30·50²/6 cm³
    EXPECT_NEAR(w.number("Penampang", rect, 9), 7500, 1e-6);   // 50·30²/6 cm³
    // The arrow in the direction text carries the downward sense, so the load value itself is
    // positive.
    const std::vector<std::string> dead{"DEAD", "Elemen (UDL)", "1.0", "GZ↓", "10.0", "0.0"};
    const std::vector<std::string> live{"LIVE", "Elemen (UDL)", "1.0", "GZ↓", "5.0", "0.0"};
    for (int c = 1; c <= 6; ++c) {
        EXPECT_EQ(w.text("Beban", 2, c), dead[c - 1]) << c;
        EXPECT_EQ(w.text("Beban", 3, c), live[c - 1]) << c;
    }
}

TEST(XlsxExport, SingleBeamResultsAfterAnalysis) {
    TAVIK_NEED_OPENPYXL();
    const Project p = single_beam();
    const auto o = run_analysis(p);
    ASSERT_TRUE(o.ok()) << o.error();
    const DesignResults d = run_design(p, *o);
    WorkbookInput in = all_tables(p, &*o, &d);
    // result_case picks the set shown on the displacement and reaction sheets. The element forces
    // list the sets regardless of it.
    in.result_case = set_index(*o, "LIVE");
    const Workbook live = exported(in);
    ASSERT_TRUE(live.error.empty()) << live.error;
    EXPECT_EQ(live.sheets,
              (std::vector<std::string>{"Joint", "Elemen", "Penampang", "Beban", "Perpindahan", "Reaksi", "Gaya elemen",
                                        "Rekap penampang", "Modal & gempa", "Desain beton"}));
    EXPECT_EQ(live.text("Perpindahan", 1, 12), "LIVE");
    // a load case: the max and min halves are the same values
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(live.text("Perpindahan", 2, 1 + c), live.text("Perpindahan", 2, 4 + c));
    // The header and the two supported joints.
    ASSERT_EQ(live.rows("Reaksi"), 3);
    EXPECT_NEAR(live.number("Reaksi", 2, 4), 15.0, 1e-6);  // 5 kN/m · 6 m / 2
    EXPECT_NEAR(live.number("Reaksi", 3, 4), 15.0, 1e-6);
    // stations 0, 3 and 6 m of the one member; LIVE's midspan moment 5 · 6² / 8
    int row = 0;
    // The !row condition keeps the first LIVE row, which is the station at 0 m.
    for (int r = 2; r <= live.rows("Gaya elemen"); ++r)
        if (live.text("Gaya elemen", r, 1) == "LIVE" && !row) row = r;
    ASSERT_TRUE(row);
    EXPECT_EQ(live.text("Gaya elemen", row + 3, 1) == "LIVE", false);  // three rows, one per station
    const double xs[] = {0, 3, 6};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(live.number("Gaya elemen", row + k, 3), xs[k], 1e-9);
        EXPECT_EQ(live.text("Gaya elemen", row + k, 10), "max");
    }
    // Column 9 is the last of the six force components, which start at column 4. The absolute
    // value keeps the check independent of the sign convention: 5 · 36 / 8 = 22.5.
    EXPECT_NEAR(std::fabs(live.number("Gaya elemen", row + 1, 9)), 22.5, 1e-6);

    in.result_case = set_index(*o, "DEAD");
    const Workbook dead = exported(in);
    // (10 + 0.349) kN/m · 6 / 2: the self weight 45.33 cm² · 77 kN/m³ = 0.349 kN/m
    EXPECT_NEAR(dead.number("Reaksi", 2, 4), 31.05, 0.01);
    // an envelope of the generated combinations: a max and a min row per station
    bool max_then_min = false;
    // Stops one row early because the body also reads row r + 1. The set name must match too, so
    // that a max and a min from different sets do not count as a pair.
    for (int r = 2; r < dead.rows("Gaya elemen"); ++r)
        if (dead.text("Gaya elemen", r, 10) == "max" && dead.text("Gaya elemen", r + 1, 10) == "min" &&
            dead.text("Gaya elemen", r, 1) == dead.text("Gaya elemen", r + 1, 1))
            max_then_min = true;
    EXPECT_TRUE(max_then_min);
    // the beam carries no axial force: no member to name, "-"; its moment names member 1 by its
    // type mark and number, and the set
    EXPECT_EQ(dead.text("Rekap penampang", 2, 3), "-");
    const std::string moment = dead.text("Rekap penampang", 2, 9);
    // The space after the number keeps "#1" from matching a name such as "#10".
    EXPECT_NE(moment.find(" #1 "), std::string::npos) << moment;
    EXPECT_EQ(moment.find(" (E1 "), std::string::npos) << moment;
}

// The same model gives the same bytes: the creation time is fixed, not the clock's.
TEST(XlsxExport, TheSameModelGivesTheSameBytes) {
    TAVIK_NEED_OPENPYXL();
    const Project p = single_beam();
    const auto o = run_analysis(p);
    ASSERT_TRUE(o.ok()) << o.error();
    const WorkbookInput in = all_tables(p, &*o);
    const auto first = export_tables_xlsx(in);
    const auto second = export_tables_xlsx(in);
    ASSERT_TRUE(first.ok() && second.ok());
    // Compared inside EXPECT_TRUE, so a failure does not print the binary content of both files.
    EXPECT_TRUE(*first == *second);
    // Two exports made within the same second could agree even with the clock's time in them, so
    // the stored creation time is read back and checked on its own.
    const ScriptLines created = read_lines(R"(import sys, openpyxl
print(openpyxl.load_workbook(sys.argv[1]).properties.created.isoformat())
print('done')
)",
                                           "model.xlsx", *first);
    ASSERT_TRUE(created.error.empty()) << created.error;
    // The date line and the closing 'done'.
    ASSERT_EQ(created.lines.size(), 2u);
    EXPECT_EQ(created.lines[0][0], "1980-01-01T00:00:00");
}

TEST(XlsxExport, StationsLoadsAndConcreteRows) {
    TAVIK_NEED_OPENPYXL();
    Project p = frames_project(2);
    // One load with a single non-zero component. The zero components must not produce rows of
    // their own, hence the two rows (header and load) expected on the load sheet.
    p.cases[0].joint_loads.push_back(JointLoad{0, {0, 0, -10, 0, 0, 0}});
    const AnalysisOutput o = made_output({11, 4});
    DesignResults d;
    BeamDesign b;
    b.b = 300;
    b.h = 500;
    b.bar_d = 16;
    b.stirrup_d = 10;
    // A spacing s of 0 means no stirrups, which the sheet must say in words. The bar counts
    // combine with bar_d = 16 into "2D16 / 3D16".
    b.zones = {BeamZone{.name = "Lapangan", .s = 0, .n_top = 2, .n_bot = 3}};
    d.beams.push_back(b);
    WorkbookInput in = all_tables(p, &o, &d);
    // made_output holds two sets, so index 7 is out of range. The two sheets that depend on the
    // chosen set are dropped, while the force sheet is still written.
    in.result_case = 7;  // no such set: no Perpindahan, no Reaksi
    const Workbook w = exported(in);
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(std::count(w.sheets.begin(), w.sheets.end(), "Perpindahan"), 0);
    EXPECT_EQ(std::count(w.sheets.begin(), w.sheets.end(), "Reaksi"), 0);
    // one joint load row, its component UZ
    ASSERT_EQ(w.rows("Beban"), 2);
    EXPECT_EQ(w.text("Beban", 2, 4), "UZ");
    EXPECT_EQ(w.number("Beban", 2, 5), -10);
    // LC: one row per station; ENV: max and min; 11 stations give 1, 6, 11, 4 stations 1, 3, 4
    const std::vector<std::pair<std::string, double>> want{
        {"LC", 1},  {"LC", 6},   {"LC", 11},  {"LC", 1},  {"LC", 3},  {"LC", 4},  {"ENV", 1}, {"ENV", 1}, {"ENV", 6},
        {"ENV", 6}, {"ENV", 11}, {"ENV", 11}, {"ENV", 1}, {"ENV", 1}, {"ENV", 3}, {"ENV", 3}, {"ENV", 4}, {"ENV", 4}};
    // The stations shown match the 0-based indices 0, n/2 and n − 1: 0, 5, 10 of eleven and 0, 2,
    // 3 of four. That makes 2 members · 3 = 6 rows for LC and twice as many for ENV, 18 in all,
    // plus the header.
    ASSERT_EQ(w.rows("Gaya elemen"), int(want.size()) + 1);
    for (std::size_t k = 0; k < want.size(); ++k) {
        const int r = int(k) + 2;
        EXPECT_EQ(w.text("Gaya elemen", r, 1), want[k].first) << r;
        EXPECT_EQ(w.number("Gaya elemen", r, 4), want[k].second) << r;  // N is the station's number
    }
    // Row 1 is the header, rows 2 to 7 belong to LC, and ENV opens with its max in row 8 and its
    // min in row 9.
    EXPECT_EQ(w.text("Gaya elemen", 9, 10), "min");
    EXPECT_EQ(w.text("Desain beton", 2, 3), "300x500");
    EXPECT_EQ(w.text("Desain beton", 2, 5), "2D16 / 3D16");
    EXPECT_EQ(w.text("Desain beton", 2, 6), "tanpa sengkang");
}

TEST(XlsxExport, NoTickedSheetStillOpens) {
    TAVIK_NEED_OPENPYXL();
    const Project p = single_beam();
    // No table is ticked and there are no results. An XLSX workbook needs at least one sheet to be
    // valid, so the export still has to write something that opens.
    const Workbook w = exported(WorkbookInput{p});
    EXPECT_TRUE(w.error.empty()) << w.error;
    for (const auto& s : w.sheets) EXPECT_TRUE(s != "Joint" && s != "Beban") << s;
}

// A NaN load component and an infinite coordinate: text cells, and the file opens.
TEST(XlsxExport, NonFiniteNumbersAreTextCells) {
    TAVIK_NEED_OPENPYXL();
    Project p = single_beam();
    // NaN compares unequal to zero, so the component counts as a load and gets its row. That row
    // comes before the member loads of the case, which is why it is read from row 2.
    p.cases[0].joint_loads.push_back(JointLoad{0, {NAN, 0, 0, 0, 0, 0}});
    p.joints[1].pos.x = -INFINITY;
    const Workbook w = exported(all_tables(p));
    ASSERT_TRUE(w.error.empty()) << w.error;
    EXPECT_EQ(w.kind("Beban", 2, 5), "s");
    EXPECT_EQ(w.text("Beban", 2, 5), "NaN");
    EXPECT_EQ(w.text("Beban", 2, 4), "UX");
    EXPECT_EQ(w.text("Joint", 3, 2), "-inf");
}

// The element forces stop before the limit, whatever the size of the set, and say so.
TEST(XlsxExport, ElementForcesStopAtTheRowLimitWithANote) {
    TAVIK_NEED_OPENPYXL();
    const Project p = frames_project(4);
    const AnalysisOutput o = made_output({5, 5, 5, 5});
    WorkbookInput in = all_tables(p, &o);
    // Four members with three shown stations give the 12 rows, so the cut falls inside the first
    // set: three whole members and the first station of the fourth.
    in.max_force_rows = 10;  // LC has 12 rows
    const Workbook w = exported(in);
    ASSERT_TRUE(w.error.empty()) << w.error;
    // Header, ten force rows and the note. The note stands in column 1 and names the set that was
    // cut; the envelope no longer gets any rows.
    ASSERT_EQ(w.rows("Gaya elemen"), 1 + 10 + 1);
    EXPECT_EQ(w.text("Gaya elemen", 11, 1), "LC");
    const std::string note = w.text("Gaya elemen", 12, 1);
    EXPECT_NE(note.find("dipotong"), std::string::npos) << note;
    EXPECT_NE(note.find("\"LC\""), std::string::npos) << note;
}

TEST(XlsxExport, SampleBuildingAnalysedAndDesignedOpens) {
    TAVIK_NEED_OPENPYXL();
    const Project p = sample_building();
    const auto o = run_analysis(p);
    ASSERT_TRUE(o.ok()) << o.error();
    const DesignResults d = run_design(p, *o);
    const Workbook w = exported(all_tables(p, &*o, &d));
    ASSERT_TRUE(w.error.empty()) << w.error;
    // Four model sheets and six result sheets, so a table left out for want of data would show
    // here.
    EXPECT_EQ(w.sheets.size(), 10u);
    EXPECT_GT(w.rows("Desain beton"), 1);
    EXPECT_GT(w.rows("Modal & gempa"), 1);
}

// The design sheet of the designed sample names every beam and column by its type's mark and
// its number ("B3 #41") and shows the type's bars, zone by zone, as the detailing record holds them.
TEST(XlsxExport, DesignSheetShowsTypeBarsAndMarks) {
    TAVIK_NEED_OPENPYXL();
    const auto& s = fixture::designed_sample();
    ASSERT_EQ(s.error, "");
    ASSERT_TRUE(s.d.detailing);
    const Detailing& det = *s.d.detailing;
    WorkbookInput in = all_tables(s.p, &s.o, &s.d);
    // Only the design sheet is examined here, so the force rows are capped to keep the workbook
    // small and quick to read back.
    in.max_force_rows = 10;
    const Workbook w = exported(in);
    ASSERT_TRUE(w.error.empty()) << w.error;
    const auto bars = [](std::uint32_t n, double d) {
        // Rounds to the nearest millimetre; a plain cast would turn a diameter stored as 15.999
        // into 15.
        return std::to_string(n) + "D" + std::to_string(int(std::lround(d)));
    };
    std::size_t checked = 0;
    for (int r = 2; r <= w.rows("Desain beton"); ++r) {
        const std::string kind = w.text("Desain beton", r, 1), who = w.text("Desain beton", r, 2);
        if (kind != "Balok" && kind != "Kolom") continue;
        const auto hash = who.find(" #");
        ASSERT_NE(hash, std::string::npos) << who;
        // The sheet counts members from 1 and the model from 0: for "B3 #41" hash is 2, the digits
        // start at 4, and f becomes 40.
        const std::size_t f = std::stoul(who.substr(hash + 2)) - 1;
        EXPECT_EQ(who.substr(0, hash), member_mark(det, f));
        if (kind == "Balok") {
            const BeamTypeBars* t = beam_type_of(det, f);
            ASSERT_NE(t, nullptr) << who;
            const std::string zone = w.text("Desain beton", r, 4);
            const auto z =
                std::find_if(t->zones.begin(), t->zones.end(), [&](const BeamZoneBars& b) { return b.name == zone; });
            // Must stop the test here, since the next check dereferences z.
            ASSERT_NE(z, t->zones.end()) << zone;
            EXPECT_EQ(w.text("Desain beton", r, 5), bars(z->top.n, t->bar_d) + " / " + bars(z->bottom.n, t->bar_d))
                << who;
        } else {
            const ColumnTypeBars* t = column_type_of(det, f);
            ASSERT_NE(t, nullptr) << who;
            // Only the start is compared, because the reinforcement ratio follows after the ρ.
            EXPECT_TRUE(w.text("Desain beton", r, 5).starts_with(bars(t->n_bars, t->bar_d) + " (ρ ")) << who;
        }
        ++checked;
    }
    std::size_t zones = 0;
    for (const BeamDesign& b : s.d.beams) zones += b.zones.size();
    // A beam has one row per zone and a column has one row, so the totals show that no member was
    // left out of the sheet.
    EXPECT_EQ(checked, zones + s.d.columns.size());
}

// The design sheet's zone ratios are the report's (7.3) for the same member and zone.
TEST(XlsxExport, DesignSheetZoneRatiosAreTheReports) {
    TAVIK_NEED_OPENPYXL();
    if (!fixture::have_html_parser()) GTEST_SKIP() << "html5lib or lxml absent";
    const auto& s = fixture::designed_sample();
    ASSERT_EQ(s.error, "");
    // The report is written from the same project, analysis and design as the workbook, so any
    // difference comes from the two writers.
    const fixture::HtmlProbe doc = fixture::probe_html(write_report_html({s.p, &s.o, &s.d, {}, DisplayUnits::SI}));
    ASSERT_TRUE(doc.parsed) << doc.error;
    // a member by its number, "B3 #41" → "41", whatever the mark before it
    const auto number = [](const std::string& name) {
        const auto hash = name.rfind('#');
        return hash == std::string::npos ? name : name.substr(hash + 1);
    };
    std::map<std::pair<std::string, std::string>, std::string> report;  // (member, zone) → ratio
    // The zone tables are recognised by their first header cell. Column 0 names the member, 1 the
    // zone and 7 the ratio; rows too short to hold a ratio are passed over.
    for (const auto& table : doc.tables)
        if (!table.empty() && !table[0].empty() && table[0][0] == "Elemen (tipe)")
            for (std::size_t r = 1; r < table.size(); ++r)
                if (table[r].size() >= 8) report[{number(table[r][0]), table[r][1]}] = table[r][7];
    // Without this, a renamed header in the report would leave nothing to compare and the test
    // would pass with 0 equal to 0.
    ASSERT_FALSE(report.empty());
    WorkbookInput in = all_tables(s.p, &s.o, &s.d);
    in.max_force_rows = 10;
    const Workbook w = exported(in);
    ASSERT_TRUE(w.error.empty()) << w.error;
    std::size_t compared = 0;
    for (int r = 2; r <= w.rows("Desain beton"); ++r) {
        if (w.text("Desain beton", r, 1) != "Balok") continue;
        const auto at = report.find({number(w.text("Desain beton", r, 2)), w.text("Desain beton", r, 4)});
        // Zones that the report does not list are skipped; the count at the end makes up for this.
        if (at == report.end()) continue;
        std::ostringstream ratio;
        ratio.setf(std::ios::fixed);
        // The report holds the ratio as text with three decimals, so the sheet's number is
        // formatted the same way before comparing: 0.71249 becomes "0.712".
        ratio.precision(3);
        ratio << w.number("Desain beton", r, 7);
        EXPECT_EQ(ratio.str(), at->second) << at->first.first << " " << at->first.second;
        ++compared;
    }
    // As many matches as report entries, so a report zone that is absent from the sheet is
    // noticed.
    EXPECT_EQ(compared, report.size());
}
