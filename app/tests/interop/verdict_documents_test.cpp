// Every failing check of the sample building, of the five-storey frame with walls and of the
// hospital wing with its two cores, as the design run lists them: in chapter 10 and on the cover of
// the report (read back by html5lib and pdftotext), and in the title block of every drawing sheet
// and in the general notes (read back by ezdxf from the DXF and by pdftotext from the PDF sheets).
#include "checks/verdict.hpp"
#include "document/pdf_fonts.hpp"
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "report/html_reader.hpp"
#include "report/pdf_report.hpp"
#include "report/report_html.hpp"

#include "drawing/ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/hospital_wing.hpp"
#include "fixtures/html_probe.hpp"
#include "fixtures/sample_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

using namespace tavik;

namespace {

struct Model {
    std::string name;
    Project p;
    AnalysisOutput o;
    DesignResults d;
    std::string error;
};

const std::vector<Model>& models() {
    static const std::vector<Model> all = [] {
        std::vector<Model> m;
        auto s = fixture::designed_sample();
        m.push_back({"sample", std::move(s.p), std::move(s.o), std::move(s.d), s.error});
        auto f = fixture::five_storey_frame();
        m.push_back({"five storeys with walls", std::move(f.p), std::move(f.o), std::move(f.d), f.error});
        auto h = fixture::hospital_wing();
        m.push_back({"hospital wing", std::move(h.p), std::move(h.o), std::move(h.d), h.error});
        return m;
    }();
    return all;
}

std::size_t count_kind(const DesignResults& d, FailKind k) {
    return std::size_t(std::ranges::count_if(d.failing, [k](const FailingRecord& r) { return r.kind == k; }));
}

}  // namespace

// The list holds every failing beam and footing and the special checks beside them: counted
// here from the records themselves.
TEST(VerdictDocuments, TheListHoldsEveryFailingRecord) {
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const DesignResults& d = m.d;
        ASSERT_FALSE(d.failing.empty());
        const auto over = [](const auto& list) {
            return std::size_t(std::ranges::count_if(list, [](const auto& r) { return r.ratio > 1.0; }));
        };
        EXPECT_EQ(count_kind(d, FailKind::Beam), over(d.beams));
        EXPECT_EQ(count_kind(d, FailKind::Column), over(d.columns));
        EXPECT_EQ(count_kind(d, FailKind::Wall), over(d.walls));
        EXPECT_EQ(count_kind(d, FailKind::JointShear),
                  std::size_t(
                      std::ranges::count_if(d.joint_checks, [](const JointCheck& j) { return j.shear_ratio > 1.0; })));
        if (d.diaphragm) EXPECT_EQ(count_kind(d, FailKind::Collector), over(d.diaphragm->collectors));
        // the run's list is the one its checklist gives
        const auto again = failing_records(m.p, d, build_compliance_checklist(m.p, m.o, &d));
        ASSERT_EQ(again.size(), d.failing.size());
        for (std::size_t k = 0; k < again.size(); ++k) EXPECT_EQ(again[k].name, d.failing[k].name) << k;
    }
}

// Chapter 10 lists every record in the list's order; the cover and chapter 10 carry the status.
TEST(VerdictDocuments, ChapterTenAndTheCoverNameEveryFailingCheck) {
    TAVIK_REQUIRE_HTML_PARSER();
    for (const char* tool : {"/usr/bin/pdftotext"})
        if (!test::have(tool)) GTEST_SKIP() << tool << " absent";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const std::string status = design_status_text(m.d.failing);
        const std::string html = write_report_html({m.p, &m.o, &m.d, {}, DisplayUnits::SI});
        const auto doc = fixture::probe_html(html);
        ASSERT_TRUE(doc.parsed) << doc.error;
        const auto table = std::ranges::find_if(doc.tables, [](const auto& t) {
            return !t.empty() &&
                   t[0] == std::vector<std::string>{"No.", "Pemeriksaan", "Elemen", "Rasio", "Keterangan"};
        });
        ASSERT_NE(table, doc.tables.end());
        ASSERT_EQ(table->size(), m.d.failing.size() + 1);
        for (std::size_t k = 0; k < m.d.failing.size(); ++k) {
            const FailingRecord& r = m.d.failing[k];
            EXPECT_EQ((*table)[k + 1][1], fail_kind_title(r.kind)) << k;
            EXPECT_EQ((*table)[k + 1][2], r.name) << k;
        }
        EXPECT_TRUE(std::ranges::any_of(doc.li, [&](const std::string& li) { return li.starts_with(status); }));
        EXPECT_TRUE(std::ranges::any_of(doc.p, [&](const std::string& p) { return p == status; }));  // the cover

        const auto pdf = write_report_pdf(parse_report_html(html), report_doc_info(m.p));
        ASSERT_TRUE(pdf) << pdf.error();
        test::Scratch s;
        const auto cover = test::run("pdftotext -f 1 -l 1 " + s.file("Laporan.pdf", *pdf) + " - 2>&1");
        ASSERT_EQ(cover.status, 0) << cover.out;
        EXPECT_NE(cover.out.find("DESAIN BELUM LULUS"), std::string::npos) << cover.out;
    }
}

// Every sheet's title block carries the status in its revision field, in the DXF and on every
// page of the PDF; the general notes open with it.
TEST(VerdictDocuments, EverySheetCarriesTheStatus) {
    fixture::EzdxfReader reader;
    if (!reader.available()) GTEST_SKIP() << "python3-ezdxf is not installed";
    for (const char* tool : {"/usr/bin/pdftotext"})
        if (!test::have(tool)) GTEST_SKIP() << tool << " absent";
    for (const Model& m : models()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.error, "");
        const std::string status = design_status_text(m.d.failing);
        const DrawingSetResult set = build_drawing_set(DrawingInput{m.p, &m.o, &m.d, {}, false});
        ASSERT_FALSE(set.preview.sheets.empty());
        auto out =
            reader.read(set.dxf,
                        "import re\n"
                        "plain = lambda t: re.sub(r'\\\\U\\+([0-9A-Fa-f]{4})', lambda m: chr(int(m.group(1), 16)), t)\n"
                        "titles = [i for i in doc.modelspace().query('INSERT') if i.dxf.name == 'TAVIK-TITLE']\n"
                        "print('titles', len(titles))\n"
                        "revs = {plain(i.get_attrib_text('REVISI')) for i in titles}\n"
                        "print('revisions', len(revs))\n"
                        "for r in revs: print('revision', r)\n"
                        "print('notes', sum(1 for t in doc.modelspace().query('TEXT') if t.dxf.text == "
                        "'STATUS DESAIN: DESAIN BELUM LULUS'))");
        EXPECT_EQ(out["errors"], "0") << out["error"];
        EXPECT_EQ(out["titles"], std::to_string(set.preview.sheets.size()));
        EXPECT_EQ(out["revisions"], "1");
        EXPECT_EQ(out["revision"], status);
        EXPECT_GE(std::stoi(out["notes"]), 1);

        const auto pdf = write_drawing_pdf(set.preview, load_pdf_fonts());
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        test::Scratch s;
        const auto text = test::run("pdftotext -raw " + s.file("set.pdf", *pdf) + " - 2>&1");
        ASSERT_EQ(text.status, 0) << text.out;
        std::vector<std::string> pages;
        std::stringstream all(text.out);
        for (std::string page; std::getline(all, page, '\f');) pages.push_back(page);
        ASSERT_GE(pages.size(), set.preview.sheets.size());
        for (std::size_t k = 0; k < set.preview.sheets.size(); ++k)
            EXPECT_NE(pages[k].find("DESAIN BELUM LULUS"), std::string::npos) << set.preview.sheets[k].title;
    }
}
