// The report DOCX read back with unzip, xmllint and python3-docx: the package's entries and
// their order, well-formed parts, page geometry, tables and their column widths, the pictures
// with their relationships, run styles, the schema order of paragraph properties, and
// byte-identical output for the same blocks.
#include "report/docx_report.hpp"

#include "fixtures/doc_readers.hpp"
#include "io/png.hpp"
#include "report/html_reader.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace tavik {
namespace {

using test::chart_block;
using test::run;
using test::Scratch;

// The ampersand and the em dash exercise escaping and UTF-8 together: WordReadsTheDocument expects
// this title unchanged in the core properties and again in the footer, where the second string
// follows it.
const DocInfo k_info{"Laporan Analisa Struktur \u2014 A&B", "Tavik v1.5.0"};

// Fields other than the kind keep their defaults, so a test sets just what it is about.
DocBlock block(DocBlockKind kind) {
    DocBlock b;
    b.kind = kind;
    return b;
}

// Every kind of block: two headings, a cover and a large note paragraph, list items, two
// tables, two charts and a picture, a page break.
std::vector<DocBlock> sample_blocks() {
    // Order matters to the tests below: the heading must stay the first paragraph, the 900 × 520
    // chart, the 400 × 300 chart and the picture become img1, img2 and img3, and the two-column
    // table comes before the single-column one. A new table or picture here changes the expected
    // entries, ids, grids and counts.
    std::vector<DocBlock> v;
    DocBlock h = block(DocBlockKind::Heading);
    h.level = 1;
    h.text = "Bab 1 & <2>";
    v.push_back(h);
    DocBlock cover = block(DocBlockKind::Paragraph);
    cover.align = BlockAlign::Centre;
    cover.large = true;
    // The braces fill a run as text, bold, italic; swapping the two flags would still compile.
    cover.runs = {{"Judul", true, false}};
    v.push_back(cover);
    v.push_back(block(DocBlockKind::PageBreak));
    DocBlock note = block(DocBlockKind::Paragraph);
    note.large = note.note = true;
    // The tab must come back as a tab and the carriage return must vanish, while the second run
    // carries a line break inside its text.
    note.runs = {{"catatan\tbesar\r", false, true}, {"dua\nbaris", false, false}};
    v.push_back(note);
    DocBlock item = block(DocBlockKind::ListItem);
    item.text = "\u2013";
    item.level = 2;
    item.runs = {{"butir", false, false}};
    v.push_back(item);
    v.push_back(chart_block(900, 520));
    DocBlock t = block(DocBlockKind::Table);
    // Very unequal text lengths drive the column weights to 4 and 60, which the grid check turns
    // into 602 and 9035 twips.
    t.header = {"ab", std::string(200, 'x')};
    // The second row is one cell shorter than the header, so a ragged table goes through the
    // writer too.
    t.rows = {{"1", "2"}, {"3"}};
    v.push_back(t);
    v.push_back(chart_block(400, 300));
    DocBlock t2 = block(DocBlockKind::Table);
    t2.rows = {{"satu kolom"}};
    v.push_back(t2);
    DocBlock pic = block(DocBlockKind::Picture);
    // Parentheses are needed here: they make 800 bytes of value 200, four for each of the 20 × 10
    // pixels, where braces would be read as a list of two elements.
    const std::vector<std::uint8_t> rgba(20 * 10 * 4, 200);
    pic.png = encode_png_rgba(20, 10, rgba);
    pic.text = "Keterangan";
    v.push_back(pic);
    return v;
}

class DocxReport : public ::testing::Test {
protected:
    void SetUp() override {
        // GTEST_SKIP returns from SetUp and googletest then leaves out the test body, so the tests
        // can use these tools without checking for them again.
        for (const char* p : {"/usr/bin/unzip", "/usr/bin/xmllint", "/usr/bin/python3"})
            if (!test::have(p)) GTEST_SKIP() << p << " absent";
        // lxml is imported as well because ParagraphPropertiesInSchemaOrder parses the parts with
        // it directly.
        if (run("/usr/bin/python3 -c 'import docx, lxml' 2>&1").status != 0) GTEST_SKIP() << "python3-docx absent";
    }
    // Returns the path of the written file. A failed write is recorded with its error and gives an
    // empty path; the check is an EXPECT because ASSERT macros only work in functions returning
    // void. A second call with the same name in one test overwrites the first file.
    std::string docx_file(const std::vector<DocBlock>& blocks, const std::string& name = "r.docx") {
        const auto bytes = write_report_docx(blocks, k_info);
        EXPECT_TRUE(bytes) << (bytes ? "" : bytes.error());
        return bytes ? scratch.file(name, *bytes) : std::string();
    }
    Scratch scratch;
};

// unzip -Z1 prints bare names, one to a line, in the order of the archive's directory, so the
// result can be compared for order as well as content.
std::vector<std::string> entries(const std::string& docx) {
    std::vector<std::string> names;
    std::istringstream in(run("unzip -Z1 " + docx).out);
    for (std::string line; std::getline(in, line);) names.push_back(line);
    return names;
}

TEST_F(DocxReport, EntriesInTheirOrderAndEveryPartWellFormed) {
    const std::string docx = docx_file(sample_blocks());
    // With -t unzip unpacks each entry and checks its CRC, so a wrong length or checksum gives a
    // non-zero status.
    EXPECT_EQ(run("unzip -tq " + docx).status, 0);
    const std::vector<std::string> expected = {
        "[Content_Types].xml", "_rels/.rels",         "docProps/core.xml",  "word/document.xml",
        "word/styles.xml",     "word/settings.xml",   "word/footer1.xml",   "word/_rels/document.xml.rels",
        "word/media/img1.png", "word/media/img2.png", "word/media/img3.png"};
    EXPECT_EQ(entries(docx), expected);
    for (const std::string& e : expected) {
        // The pictures are not XML, so xmllint would reject them.
        if (e.ends_with(".png")) continue;
        SCOPED_TRACE(e);
        const std::string pattern =
            e == "[Content_Types].xml" ? "\\[Content_Types\\].xml" : e;  // unzip reads [ ] as a pattern
        // xmllint --noout is silent on well-formed input and its errors are merged into the
        // output, so an empty string is the pass. An entry that unzip cannot deliver fails too,
        // because an empty document is an error to xmllint.
        EXPECT_EQ(run("unzip -p " + docx + " '" + pattern + "' | xmllint --noout - 2>&1").out, "");
    }
    // deflated, each entry
    const auto methods = test::python(
        scratch,
        "import sys, zipfile\nprint(sorted({i.compress_type for i in zipfile.ZipFile(sys.argv[1]).infolist()}))", docx);
    // Method 8 is deflate. The script collects the methods in a set, so a single stored entry
    // would print [0, 8].
    EXPECT_EQ(methods.out, "[8]\n");
}

TEST_F(DocxReport, WordReadsTheDocument) {
    const std::string docx = docx_file(sample_blocks());
    // The script prints one labelled line per fact, so that each expectation below finds its own
    // line whatever the order, and a failure shows them all.
    const auto r = test::python(scratch, R"(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
s = d.sections[0]
print("title", d.core_properties.title)
print("page", s.page_width, s.page_height, s.left_margin, s.right_margin, s.top_margin, s.bottom_margin)
print("tables", len(d.tables))
for t in d.tables:
    print("grid", [int(g.get(qn("w:w"))) for g in t._tbl.tblGrid.findall(qn("w:gridCol"))])
for sh in d.inline_shapes:
    print("shape", sh.width, sh.height)
body = d.element.body
print("embeds", [b.get(qn("r:embed")) for b in body.iter(qn("a:blip"))])
rels = {r.rId: r.target_ref for r in d.part.rels.values() if "image" in r.reltype}
print("rels", sorted(rels.items()))
for p in d.paragraphs:
    for run in p.runs:
        if run.text.startswith("catatan"):
            print("note", run.font.size.pt, run.font.color.rgb, run.italic, repr(run.text))
print("heading", d.paragraphs[0].style.name, d.paragraphs[0].text)
print("footer", d.sections[0].footer.paragraphs[0].text)
)",
                                docx);
    // The script's standard error is merged into its output, so a traceback appears here, once,
    // instead of as a series of lines not found.
    ASSERT_EQ(r.status, 0) << r.out;
    // The added newline pins the end of the line: "tables 2" does not match "tables 21".
    const auto has = [&](const std::string& line) {
        EXPECT_NE(r.out.find(line + "\n"), std::string::npos) << line << "\n" << r.out;
    };
    has("title Laporan Analisa Struktur \u2014 A&B");
    has("page 7560310 10692130 720090 720090 720090 720090");  // 11906 × 16838 twips, 1134-twip margins, × 635 EMU
    has("tables 2");
    has("grid [602, 9035]");  // weights 4 and 60 of 64 × 9638 twips, fraction dropped
    // A single column takes the whole text width: 11906 − 2 × 1134 = 9638 twips.
    has("grid [9638]");
    has("shape 6120000 3536000");  // 900 px × 9525 capped at 17 cm, 520 × 6120000 / 900
    // 3810000 EMU is under the 6120000 cap, so neither side is scaled down.
    has("shape 3810000 2857500");  // 400 × 9525, 300 × 9525
    has("shape 190500 95250");     // the 20 × 10 picture
    // The ids the drawings use and the ids the relationships declare must agree, or a picture
    // cannot be resolved to its media file.
    has("embeds ['rIdImg1', 'rIdImg2', 'rIdImg3']");
    has("rels [('rIdImg1', 'media/img1.png'), ('rIdImg2', 'media/img2.png'), ('rIdImg3', 'media/img3.png')]");
    // The script prints the text with repr, so the tab arrives as a backslash and a t.
    has("note 16.0 555555 True 'catatan\\tbesar'");  // 32 half points; the carriage return dropped
    has("heading Heading 1 Bab 1 & <2>");
    has("footer Laporan Analisa Struktur \u2014 A&B \u2014 Tavik v1.5.0\tHalaman 1");
}

TEST_F(DocxReport, ParagraphPropertiesInSchemaOrder) {
    const std::string docx = docx_file(sample_blocks());
    // Each paragraph property is mapped to its position in the schema's sequence, and the
    // positions must already be sorted. A name that is not in the list makes index() raise, which
    // ends the script with a non-zero status and fails the ASSERT below.
    const auto r = test::python(scratch, R"(
import sys, zipfile
from lxml import etree
W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"
order = ["pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl", "numPr",
         "suppressLineNumbers", "pBdr", "shd", "tabs", "suppressAutoHyphens", "kinsoku", "wordWrap",
         "overflowPunct", "topLinePunct", "autoSpaceDE", "autoSpaceDN", "bidi", "adjustRightInd",
         "snapToGrid", "spacing", "ind", "contextualSpacing", "mirrorIndents", "suppressOverlap", "jc",
         "textDirection", "textAlignment", "textboxTightWrap", "outlineLvl", "divId", "cnfStyle", "rPr",
         "sectPr", "pPrChange"]
z = zipfile.ZipFile(sys.argv[1])
n = 0
for part in ["word/document.xml", "word/styles.xml", "word/footer1.xml"]:
    for ppr in etree.fromstring(z.read(part)).iter(W + "pPr"):
        names = [c.tag[len(W):] for c in ppr]
        idx = [order.index(x) for x in names]
        n += 1
        if idx != sorted(idx):
            print("out of order", part, names)
print("checked", n)
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("out of order"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("checked"), std::string::npos);
}

TEST_F(DocxReport, SameBlocksSameBytes) {
    // The block list is built afresh for each call, and any state carried from one call to the
    // next, such as a running id counter, would make the bytes differ.
    const auto a = write_report_docx(sample_blocks(), k_info), b = write_report_docx(sample_blocks(), k_info);
    // Must stop the test on failure, since the next line dereferences both results.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
}

TEST_F(DocxReport, EmptyListIsAValidPackage) {
    // The body is expected to hold the section properties alone, without a filler paragraph, so
    // even an empty report keeps its page setup.
    const std::string docx = docx_file({});
    const auto r = test::python(scratch, R"(
import sys, docx
d = docx.Document(sys.argv[1])
print(len(d.paragraphs), len(d.tables), [c.tag.split("}")[1] for c in d.element.body])
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "0 0 ['sectPr']\n");
}

TEST_F(DocxReport, TextSurvivesFromHtmlToWord) {
    // An ampersand is decoded once by the HTML reader, escaped once by the writer and decoded by
    // python3-docx: A&amp;B, A&B, A&amp;B, A&B. One escape too many would show up as A&amp;B in
    // the output.
    const std::string docx = docx_file(
        parse_report_html("<p>A&amp;B &lt;Tower&gt;</p><table><tr><td>&quot;q&quot; &amp; r</td></tr></table>"));
    const auto r = test::python(scratch, R"(
import sys, docx
d = docx.Document(sys.argv[1])
print(d.paragraphs[0].text)
print(d.tables[0].cell(0, 0).text)
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "A&B <Tower>\n\"q\" & r\n");
}

TEST(DocxEscape, XmlSpecialsControlsAndMalformedBytes) {
    EXPECT_EQ(docx_escape("a&b <c> \"d\" 'e'"), "a&amp;b &lt;c&gt; &quot;d&quot; 'e'");
    // Tab and newline are kept, while the carriage return and the control byte 0x01 are dropped
    // without a replacement.
    EXPECT_EQ(docx_escape("t\tl\nc\rx\x01y"), "t\tl\ncxy");
    // 0xff can never occur in UTF-8, and 0xc3 opens a two-byte sequence that the bracket does not
    // continue. Each becomes one U+FFFD, the bracket survives, and the well-formed é passes
    // through.
    EXPECT_EQ(docx_escape("\xff\xc3(\u00e9"), "\uFFFD\uFFFD(\u00e9");
}

}  // namespace
}  // namespace tavik

namespace tavik {
namespace {

DocBlock heading(int level, std::string text) {
    DocBlock b = block(DocBlockKind::Heading);
    b.level = level;
    b.text = std::move(text);
    return b;
}

// A report's skeleton: the contents list the HTML writes, two numbered chapters with a section,
// tables and a chart, and a front-matter table before them.
std::vector<DocBlock> chaptered_blocks() {
    // Stands for an entry of the contents list written by the HTML. The contents test expects both
    // copies to give way to the field, and prints "left over" for a bullet that stays.
    DocBlock bullet = block(DocBlockKind::Bullet);
    bullet.runs = {{"4. Pembebanan", false, false}};
    DocBlock t = block(DocBlockKind::Table);
    t.header = {"Kasus", "Nilai"};
    t.rows = {{"DEAD", "1"}};
    DocBlock chart = chart_block(400, 300);
    // The figure's caption is expected to be this bold text with its entity decoded: "Gambar 4.1 —
    // Spektrum & respons".
    chart.text =
        "<svg xmlns='http://www.w3.org/2000/svg' width='400' height='300'><text x='10' y='16' font-size='12' "
        "font-weight='bold'>Spektrum &amp; respons</text></svg>";
    // Later tests insert blocks by index into this list: 5 is chapter 4, 6 its section, 7 the
    // table, 8 the chart, 9 chapter 5, and 10 and 11 its tables. Adding or moving a block here
    // shifts them.
    return {heading(2, "Lembar Pengesahan"),
            t,
            heading(2, "Daftar Isi"),
            bullet,
            bullet,
            heading(2, "4. Pembebanan"),
            heading(3, "4.1 Beban mati"),
            t,
            chart,
            heading(2, "5. Analisis Gempa"),
            t,
            t};
}

TEST_F(DocxReport, ContentsFieldHeadingStylesAndNumberedCaptions) {
    const std::string docx = docx_file(chaptered_blocks());
    const auto r = test::python(scratch, R"(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
body = d.element.body
print("instr", [t.text for t in body.iter(qn("w:instrText")) if "TOC" in t.text])
print("dirty", [f.get(qn("w:dirty")) for f in body.iter(qn("w:fldChar")) if f.get(qn("w:dirty"))])
def text(p):  # runs inside links too, a run's tab as a tab
    return "".join(e.text if e.tag == qn("w:t") else "\t" for e in p._p.iter(qn("w:t"), qn("w:tab"))
                   if e.tag == qn("w:t") or e.getparent().tag == qn("w:r"))
for p in d.paragraphs:
    name = p.style.name.lower()
    if name.startswith("toc") or name.startswith("heading") or name == "caption":
        print(name, "|", text(p))
    elif text(p).startswith("4. Pembebanan"):
        print("left over", text(p))
marks = [b.get(qn("w:name")) for b in body.iter(qn("w:bookmarkStart"))]
links = [h.get(qn("w:anchor")) for h in body.iter(qn("w:hyperlink"))]
refs = [t.text.split()[1] for t in body.iter(qn("w:instrText")) if "PAGEREF" in t.text]
print("marks", marks == links == refs, len(marks))
print("seq", sorted({t.text.strip() for t in body.iter(qn("w:instrText")) if "SEQ" in t.text}))
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    // The contents heading gets its own style and no entry. Captions take their number from the
    // chapter and their title from the nearest heading without its number, so the table under 4.1
    // is "Tabel 4.1 — Beban mati" and chapter 5 restarts at 5.1; the front-matter table has no
    // chapter number and no caption. Bookmarks, links and page references must name the same four
    // targets in the same order. Backslashes are doubled because Python prints the lists with
    // repr.
    EXPECT_EQ(r.out,
              "instr [' TOC \\\\o \"1-3\" \\\\h ']\n"
              "dirty ['true']\n"
              "heading 2 | Lembar Pengesahan\n"
              "toc heading | Daftar Isi\n"
              "toc 2 | Lembar Pengesahan\t1\n"
              "toc 2 | 4. Pembebanan\t1\n"
              "toc 3 | 4.1 Beban mati\t1\n"
              "toc 2 | 5. Analisis Gempa\t1\n"
              "heading 2 | 4. Pembebanan\n"
              "heading 3 | 4.1 Beban mati\n"
              "caption | Tabel 4.1 \u2014 Beban mati\n"
              "caption | Gambar 4.1 \u2014 Spektrum & respons\n"
              "heading 2 | 5. Analisis Gempa\n"
              "caption | Tabel 5.1 \u2014 Analisis Gempa\n"
              "caption | Tabel 5.2 \u2014 Analisis Gempa\n"
              "marks True 4\n"
              "seq ['SEQ Gambar \\\\* ARABIC \\\\s 2', 'SEQ Tabel \\\\* ARABIC \\\\s 2']\n");
}

// Word is told to update the fields on opening; until then a contents entry shows the page its
// heading starts on in the report's PDF, which is where LibreOffice places it too.
TEST_F(DocxReport, ContentsPagesAreNotMadeUp) {
    std::vector<DocBlock> blocks = chaptered_blocks();
    // each chapter on its own page after the contents list, so that an entry's index is not its page
    blocks.insert(blocks.begin() + 9, block(DocBlockKind::PageBreak));
    // Inserting from the back keeps the smaller indices valid. The two breaks before chapter 4
    // leave page 2 blank, so the chapter and its section start on page 3 and chapter 5 on page 4.
    blocks.insert(blocks.begin() + 5, block(DocBlockKind::PageBreak));
    blocks.insert(blocks.begin() + 5, block(DocBlockKind::PageBreak));
    const std::string docx = docx_file(blocks);
    // A separate mark opens a result only when the latest instruction was a PAGEREF, so the TOC
    // field's own marks collect nothing; the end mark stores the text and resets both variables.
    const auto r = test::python(scratch, R"(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
print("update", [u.get(qn("w:val")) for u in d.settings.element.iter(qn("w:updateFields"))])
# the shown result of every PAGEREF: the text between its separate and end marks
body = d.element.body
shown, inside, ref = [], None, False
for e in body.iter(qn("w:instrText"), qn("w:fldChar"), qn("w:t")):
    if e.tag == qn("w:instrText"):
        ref = "PAGEREF" in e.text
    elif e.tag == qn("w:fldChar"):
        kind = e.get(qn("w:fldCharType"))
        if kind == "separate" and ref:
            inside = ""
        elif kind == "end" and inside is not None:
            shown.append(inside)
            inside, ref = None, False
    elif inside is not None:
        inside += e.text or ""
print("shown", shown)
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "update ['true']\nshown ['1', '3', '3', '4']\n");

    // The checks above have already run at this point, and a failure among them still counts
    // although the test is then skipped.
    if (!test::have("/usr/bin/soffice") || !test::have("/usr/bin/pdftotext")) GTEST_SKIP() << "LibreOffice absent";
    const std::string dir = docx.substr(0, docx.rfind('/'));
    // HOME points into the scratch folder so that LibreOffice keeps its profile there, apart from
    // the user's, and it is removed with the folder. A hang is ended after 120 seconds with a
    // non-zero status.
    const auto conv =
        run("cd " + dir + " && HOME=" + dir + " timeout 120 /usr/bin/soffice --headless --convert-to pdf r.docx 2>&1");
    ASSERT_EQ(conv.status, 0) << conv.out;
    // every heading listed with a page number is found on that page
    const auto pages = test::python(scratch, R"(
import sys, re, subprocess
text = subprocess.run(["pdftotext", "-layout", sys.argv[1], "-"], capture_output=True, text=True).stdout
pages = text.split("\f")
for h in ["4. Pembebanan", "4.1 Beban mati", "5. Analisis Gempa"]:
    listed = [m.group(1) for m in re.finditer(re.escape(h) + r"[ .\t]*?(\d+)\s*$", pages[0], re.M)]
    found = [n + 1 for n, p in enumerate(pages) if n > 0 and re.search(r"^\s*" + re.escape(h) + r"\s*$", p, re.M)]
    print(h, "|", listed, found, all(int(x) in found for x in listed))
)",
                                    dir + "/r.pdf");
    ASSERT_EQ(pages.status, 0) << pages.out;
    EXPECT_EQ(pages.out.find("False"), std::string::npos) << pages.out;
    EXPECT_NE(pages.out.find("5. Analisis Gempa |"), std::string::npos) << pages.out;
}

// Two runs, so a citation has to go inside the last one, ahead of its closing mark.
DocBlock para(std::string text) {
    DocBlock b = block(DocBlockKind::Paragraph);
    b.runs = {{"Lihat ", false, false}, {std::move(text), true, false}};
    return b;
}

// A paragraph that leads straight into a captioned table or figure cites its caption, before a
// closing colon or full stop; one before anything else, or in the front matter, is left as it is.
TEST_F(DocxReport, AParagraphCitesTheCaptionThatFollowsIt) {
    // Insertions run from the highest index down, so each index still refers to the list as
    // chaptered_blocks returns it.
    std::vector<DocBlock> blocks = chaptered_blocks();
    // Lembar Pengesahan, table, Daftar Isi, 2 bullets, 4. Pembebanan, 4.1, table, chart, 5., table, table
    blocks.insert(blocks.begin() + 11, para("beban gempa  "));            // before the second table of 5.
    blocks.insert(blocks.begin() + 8, para("Spektrum respons desain."));  // before the chart
    blocks.insert(blocks.begin() + 7, para("beban mati per lantai:"));    // before the table of 4.1
    blocks.insert(blocks.begin() + 6, para("rincian berikut."));          // before the heading 4.1
    blocks.insert(blocks.begin() + 1, para("lembar ini:"));               // before the front matter's table
    const std::string docx = docx_file(blocks);
    const auto r = test::python(scratch, R"(
import sys, docx
d = docx.Document(sys.argv[1])
for p in d.paragraphs:
    if p.text.startswith("Lihat"):
        print(p.text)
)",
                                docx);
    ASSERT_EQ(r.status, 0) << r.out;
    // The citation goes before the colon or full stop, and the two trailing spaces of "beban gempa
    // " shrink to the one before the bracket. The first two paragraphs stay as written: one
    // precedes a table without a caption, the other a heading.
    EXPECT_EQ(r.out,
              "Lihat lembar ini:\n"
              "Lihat rincian berikut.\n"
              "Lihat beban mati per lantai (Tabel 4.1):\n"
              "Lihat Spektrum respons desain (Gambar 4.1).\n"
              "Lihat beban gempa (Tabel 5.2)\n");
}

}  // namespace
}  // namespace tavik
