// Whole drawing sets walked sheet by sheet with the layout check: the sample building's, the
// five-storey frame's, a roofed building's and the 20-storey building's sets on A1, A2 and A3 have
// no text over another text, no text crossed by a frame, title-block or member line and no detail
// over another; in the written PDFs of the sample's and the five-storey frame's sets poppler finds
// no two word boxes that meet or touch.
#include "drawing/drawing_pdf.hpp"
#include "drawing/drawings.hpp"
#include "drawing/layout_check.hpp"
#include "project/library.hpp"
#include "project/types.hpp"

#include "ezdxf_reader.hpp"
#include "fixtures/doc_readers.hpp"
#include "fixtures/five_storey_frame.hpp"
#include "fixtures/hospital_wing.hpp"
#include "fixtures/project_fixture.hpp"
#include "fixtures/sample_fixture.hpp"
#include "tall_building_set.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <regex>
#include <sstream>
#include <tuple>
#include <vector>

namespace tavik {
namespace {

using fixture::EzdxfReader;

// The designed buildings, each built once for the suite (it runs as one process)
const fixture::DesignedSample& sample_building() {
    static const fixture::DesignedSample s = fixture::designed_sample();
    return s;
}
const fixture::DesignedFrame& five_storey_frame() {
    static const fixture::DesignedFrame f = fixture::five_storey_frame();
    return f;
}
const fixture::DesignedFrame& hospital_wing() {
    static const fixture::DesignedFrame h = fixture::hospital_wing();
    return h;
}

// Four columns 3 m high at the corners of 24 × 20 m, ring beams along the edges and a 30° roof of
// trusses 3 m apart: the roof plan and the typical truss with its anchor detail and reactions.
Project roofed_box() {
    Project p = new_project();
    p.joints.clear(), p.frames.clear(), p.areas.clear(), p.sections.clear();
    p.sections.push_back(fixture::rect_section("K 300×300", 0, 300, 300));
    p.sections.push_back(fixture::rect_section("RB 200×300", 0, 200, 300));
    for (double z : {0.0, 3.0})
        for (double y : {0.0, 20.0})
            for (double x : {0.0, 24.0}) fixture::joint(p, x, y, z, z == 0.0);
    for (std::size_t k = 0; k < 4; ++k) fixture::frame(p, k, k + 4, 0);
    fixture::frame(p, 4, 5, 1), fixture::frame(p, 6, 7, 1), fixture::frame(p, 4, 6, 1), fixture::frame(p, 5, 7, 1);
    RoofDef r;
    r.enabled = true, r.form = 0, r.slope_deg = 30, r.spacing = 3.0, r.overhang = 0.6;
    r.cover = 1, r.cover_q = 0.5, r.frame = 1, r.ceiling_q = 0.2;
    p.roof = r;
    return p;
}

std::string describe(const DrawingSet& set, const LayoutClash& c) {
    std::ostringstream o;
    if (c.kind == ClashKind::DetailOverDetail) {
        for (const DetailBox* d : {&set.details[c.a], &set.details[c.b]})
            o << (d == &set.details[c.a] ? set.sheets[c.sheet].title + ": detail " : " over detail ") << d->x0 << ","
              << d->y0 << " - " << d->x1 << "," << d->y1;
        return o.str();
    }
    const Prim& a = set.prims[c.a];
    const Prim& b = set.prims[c.b];
    o << set.sheets[c.sheet].title << ": [" << set.layers[a.layer] << "] \"" << a.text << "\" at " << a.x << "," << a.y
      << " h " << a.height << (c.kind == ClashKind::TextOverText ? " over [" : " crossed by [") << set.layers[b.layer]
      << "] ";
    if (b.kind == PrimKind::Text)
        o << "\"" << b.text << "\" at " << b.x << "," << b.y << " h " << b.height;
    else
        o << b.x1 << "," << b.y1 << " - " << b.x2 << "," << b.y2;
    return o.str();
}

// The written files read back: the DXF by ezdxf (its audit clean, a paper-space layout per
// sheet), the PDF by poppler (a page per sheet, every sheet's title on its page).
void read_back(const DrawingSetResult& r, const PdfFonts& fonts) {
    if (EzdxfReader reader; reader.available()) {
        auto out = reader.read(r.dxf, "print('layouts', len(doc.layouts) - 1)\n");
        EXPECT_EQ(out["errors"], "0") << out["error"];
        EXPECT_EQ(out["layouts"], std::to_string(r.preview.sheets.size()));
    }
    if (!test::have("/usr/bin/pdfinfo") || !test::have("/usr/bin/pdftotext")) return;
    const auto pdf = write_drawing_pdf(r.preview, fonts);
    ASSERT_TRUE(pdf.ok()) << pdf.error();
    test::Scratch dir;
    const std::string file = dir.file("set.pdf", *pdf);
    const std::string info = test::run("pdfinfo " + file).out;
    const std::size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    EXPECT_EQ(std::stoul(info.substr(pages + 6)), r.preview.sheets.size());
    const std::string text = test::run("pdftotext -raw " + file + " -").out;
    std::size_t at = 0;
    for (const Sheet& s : r.preview.sheets) {
        const std::string title = s.title.substr(s.title.find(' ') + 1);  // drawn without its number
        const std::size_t found = text.find(title, at);
        EXPECT_NE(found, std::string::npos) << title;
        if (found != std::string::npos) at = found;
    }
}

// Every paper, A1, A2 and A3: the clashes found, each described; the files read back unless
// `files` is off.
void walk(const Project& base, const AnalysisOutput* o, const DesignResults* d, std::size_t least_sheets = 20,
          bool files = true) {
    const PdfFonts fonts = load_pdf_fonts();
    for (const std::uint8_t paper : {std::uint8_t(0), std::uint8_t(2), std::uint8_t(1)}) {
        SCOPED_TRACE(std::string(paper_text(paper)));
        Project p = base;
        p.info.paper = paper;
        const DrawingSetResult r = build_drawing_set(DrawingInput{p, o, d, {}},
                                                     files ? DrawingOutput::DxfAndPreview : DrawingOutput::PreviewOnly);
        const DrawingSet& set = r.preview;
        ASSERT_GT(set.sheets.size(), least_sheets);
        const auto clashes = check_sheet_layout(set, fonts);
        std::string shown;
        for (std::size_t k = 0; k < clashes.size() && k < 20; ++k) shown += describe(set, clashes[k]) + "\n";
        EXPECT_EQ(clashes.size(), 0u) << shown;
        if (files) read_back(r, fonts);
    }
}

TEST(SheetLayout, SampleSetsHaveNoClashes) {
    const auto& [p, o, d, error] = sample_building();
    ASSERT_EQ(error, "");
    walk(p, &o, &d);
}

TEST(SheetLayout, FiveStoreyFrameSetsHaveNoClashes) {
    const auto& f = five_storey_frame();
    ASSERT_EQ(f.error, "");
    walk(f.p, &f.o, &f.d);
}

TEST(SheetLayout, HospitalWingSetsHaveNoClashes) {
    const auto& f = hospital_wing();
    ASSERT_EQ(f.error, "");
    walk(f.p, &f.o, &f.d, 20, false);  // the five-storey frame's files are read back above
}

// The member sections of the sample, the five-storey frame and the hospital wing (the column and
// beam tables, the beam details, the wall sheets): no text crossed by a dimension's line or
// extension line, its own dimension's included, and every section dimensions its clear cover to
// the stirrup or tie (40 in these models): at least one "40" per column card and two per beam type.
TEST(SheetLayout, SectionTextsClearOfDimensionsAndCoversDimensioned) {
    const PdfFonts fonts = load_pdf_fonts();
    const auto& sample = sample_building();
    const auto &five = five_storey_frame(), &hospital = hospital_wing();
    ASSERT_EQ(sample.error, "");
    ASSERT_EQ(five.error, "");
    ASSERT_EQ(hospital.error, "");
    const std::array models{std::tuple{"sample", &sample.p, &sample.o, &sample.d},
                            std::tuple{"five-storey", &five.p, &five.o, &five.d},
                            std::tuple{"hospital", &hospital.p, &hospital.o, &hospital.d}};
    for (const auto& [name, p, o, d] : models) {
        SCOPED_TRACE(name);
        const DrawingSetResult r = build_drawing_set(DrawingInput{*p, o, d, {}}, DrawingOutput::PreviewOnly);
        const DrawingSet& set = r.preview;
        const auto dim_layer = std::find(set.layers.begin(), set.layers.end(), "S-DIM") - set.layers.begin();
        std::size_t crossed = 0, covers_columns = 0, covers_beams = 0, cards = 0;
        std::string shown;
        for (std::size_t s = 0; s < set.sheets.size(); ++s) {
            const std::string& title = set.sheets[s].title;
            const bool columns = title.find("TABEL PENULANGAN KOLOM") != std::string::npos;
            const bool beams = title.find("TABEL PENULANGAN BALOK") != std::string::npos;
            if (!columns && !beams && title.find("DETAIL PENULANGAN BALOK") == std::string::npos &&
                title.find("DINDING") == std::string::npos)
                continue;
            const double gap = 0.1 * set.sheets[s].scale;
            std::vector<std::size_t> lines;
            for (const std::size_t i : set.sheet_prims[s])
                if (set.prims[i].kind == PrimKind::Line && set.prims[i].layer == dim_layer) lines.push_back(i);
            for (const std::size_t i : set.sheet_prims[s]) {
                const Prim& t = set.prims[i];
                if (t.kind != PrimKind::Text || t.text.empty()) continue;
                if (t.layer == dim_layer && t.text == "40")
                    (columns ? covers_columns : covers_beams) += columns || beams;
                if (columns && t.text.starts_with("KOLOM ")) ++cards;
                const TextBox box = text_box(t, fonts);
                for (const std::size_t l : lines) {
                    const Prim& q = set.prims[l];
                    if (!segment_crosses(box, {q.x1, q.y1}, {q.x2, q.y2}, gap)) continue;
                    if (++crossed <= 10)
                        shown +=
                            title + ": \"" + t.text + "\" at " + std::to_string(t.x) + "," + std::to_string(t.y) + "\n";
                }
            }
        }
        EXPECT_EQ(crossed, 0u) << shown;
        EXPECT_GE(covers_columns, cards);
        EXPECT_GT(cards, 0u);
        EXPECT_GE(covers_beams, 2 * d->types.beams.size());
    }
}

TEST(SheetLayout, RoofDetailSetsHaveNoClashes) { walk(roofed_box(), nullptr, nullptr, 2); }

// Plans in pieces on A3, long portal and member sheets, every kind of detail many times over.
TEST(SheetLayout, TwentyStoreyBuildingSetsHaveNoClashes) {
    const fixture::DesignedBuilding& b = fixture::tall_building();
    walk(b.p, nullptr, &b.d, 100, false);  // its files are large for ezdxf; the smaller sets read theirs
}

// A word as poppler reads it off a page: points, y down.
struct WordBox {
    double x0, y0, x1, y1;
    std::string text;
};

// Per page, the pairs of word boxes that meet or touch, each pair shown once.
std::vector<std::vector<std::string>> touching_words(const std::string& bbox_xhtml) {
    std::vector<std::vector<std::string>> out;
    std::vector<WordBox> words;
    const auto flush = [&] {
        std::sort(words.begin(), words.end(), [](const WordBox& a, const WordBox& b) { return a.x0 < b.x0; });
        for (std::size_t a = 0; a < words.size(); ++a)
            for (std::size_t b = a + 1; b < words.size() && words[b].x0 <= words[a].x1; ++b)
                if (words[b].y0 <= words[a].y1 && words[a].y0 <= words[b].y1)
                    out.back().push_back("\"" + words[a].text + "\" / \"" + words[b].text + "\"");
        words.clear();
    };
    static const std::regex word(
        R"re(<word xMin="([-0-9.]+)" yMin="([-0-9.]+)" xMax="([-0-9.]+)" yMax="([-0-9.]+)">([^<]*)</word>)re");
    std::istringstream in(bbox_xhtml);
    for (std::string line; std::getline(in, line);) {
        if (line.find("<page ") != std::string::npos) {
            if (!out.empty()) flush();
            out.emplace_back();
        } else if (std::smatch m; !out.empty() && std::regex_search(line, m, word)) {
            words.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
        }
    }
    if (!out.empty()) flush();
    return out;
}

// The written PDF read by poppler: on no sheet do two words' boxes meet or touch.
void expect_words_apart(const Project& base, const AnalysisOutput* o, const DesignResults* d) {
    if (!test::have("/usr/bin/pdftotext")) GTEST_SKIP() << "pdftotext missing";
    const PdfFonts fonts = load_pdf_fonts();
    for (const std::uint8_t paper : {std::uint8_t(0), std::uint8_t(2), std::uint8_t(1)}) {
        SCOPED_TRACE(std::string(paper_text(paper)));
        Project p = base;
        p.info.paper = paper;
        const DrawingSetResult r = build_drawing_set(DrawingInput{p, o, d, {}}, DrawingOutput::PreviewOnly);
        const auto pdf = write_drawing_pdf(r.preview, fonts);
        ASSERT_TRUE(pdf.ok()) << pdf.error();
        test::Scratch dir;
        const std::string file = dir.file("set.pdf", *pdf);
        const auto pages = touching_words(test::run("pdftotext -bbox " + file + " -").out);
        ASSERT_EQ(pages.size(), r.preview.sheets.size());
        std::size_t total = 0;
        std::string shown;
        for (std::size_t k = 0; k < pages.size(); ++k) {
            total += pages[k].size();
            if (!pages[k].empty()) shown += r.preview.sheets[k].title + ": " + std::to_string(pages[k].size()) + "\n";
            for (std::size_t n = 0; n < pages[k].size() && n < 4; ++n) shown += "  " + pages[k][n] + "\n";
        }
        EXPECT_EQ(total, 0u) << shown;
    }
}

TEST(SheetLayout, SampleSetWordsKeepApartInThePdf) {
    const auto& [p, o, d, error] = sample_building();
    ASSERT_EQ(error, "");
    expect_words_apart(p, &o, &d);
}

TEST(SheetLayout, FiveStoreyFrameWordsKeepApartInThePdf) {
    const auto& f = five_storey_frame();
    ASSERT_EQ(f.error, "");
    expect_words_apart(f.p, &f.o, &f.d);
}

}  // namespace
}  // namespace tavik
