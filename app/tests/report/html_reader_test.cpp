// The report HTML reader: the blocks of small hand-written documents, one case per rule.
#include "report/html_reader.hpp"

#include <gtest/gtest.h>

namespace tavik {
namespace {

// A block list in one line: H{level}'text', P{c,l,n}[*/run], L{level}'marker'[run], T{h:..}{r:..},
// S'svg', BR.
std::string describe(const std::vector<DocBlock>& blocks) {
    // Blocks are joined by single spaces, and an empty list gives an empty string, which is what
    // the case of the unclosed heading expects.
    std::string s;
    const auto runs = [&](const std::vector<DocRun>& rs) {
        // The explicit std::string makes the chain a string concatenation; two character pointers
        // cannot be added.
        for (const DocRun& r : rs) s += std::string("[") + (r.bold ? "*" : "") + (r.italic ? "/" : "") + r.text + "]";
    };
    const auto cells = [&](const char* tag, const std::vector<std::string>& cs) {
        s += std::string("{") + tag + ":";
        // Cells are written as they are, without padding, so a row shorter or longer than its
        // header stays visible.
        for (std::size_t k = 0; k < cs.size(); ++k) s += (k ? "|" : "") + cs[k];
        s += "}";
    };
    for (const DocBlock& b : blocks) {
        if (!s.empty()) s += " ";
        switch (b.kind) {
            case DocBlockKind::Heading:
                s += "H" + std::to_string(b.level) + "'" + b.text + "'";
                break;
            case DocBlockKind::Paragraph:
                s += std::string("P") + (b.align == BlockAlign::Centre ? "c" : "") + (b.large ? "l" : "") +
                     (b.note ? "n" : "");
                runs(b.runs);
                break;
            case DocBlockKind::ListItem:
                s += "L" + std::to_string(b.level) + "'" + b.text + "'";
                runs(b.runs);
                break;
            case DocBlockKind::Table:
                s += "T";
                // The header is printed even when empty, so a table without a header row reads
                // T{h:} and cannot be confused with one whose header was taken for a row.
                cells("h", b.header);
                for (const auto& r : b.rows) cells("r", r);
                break;
            case DocBlockKind::Chart:
                s += "S'" + b.text + "'";
                break;
            case DocBlockKind::PageBreak:
                s += "BR";
                break;
            // Bullet and Picture blocks end up here, so one that the reader produced unexpectedly
            // would fail its case with a question mark.
            default:
                s += "?";
                break;
        }
    }
    return s;
}

struct Case {
    const char* name;
    const char* html;
    const char* blocks;
};

// Some rows fix behaviour that is easy to break. A br outside a paragraph is held back and becomes
// a newline at the start of the next one, even when it stood in a table cell. In the cover an h1
// turns into a large, centred, bold paragraph, and a page break follows when the div closes. An
// element still open at the end of the input is dropped, except an svg, which takes the rest.
const Case cases[] = {
    {"entities decoded once, &amp; last", "<p>&amp;lt; &amp;amp; &lt;b&gt; &quot;x&quot; &#39;y&#39; a&nbsp;b</p>",
     "P[&lt; &amp; <b> \"x\" 'y' a b]"},
    {"text in a div or between paragraphs is no block", "<div>loose</div><p>a</p> between <p>b</p>", "P[a] P[b]"},
    {"br before a paragraph opens its first run", "<p>a</p><br><p>b</p>", "P[a] P[\nb]"},
    {"plain, bold, plain: three runs with their spaces", "<p>plain <b>bold</b> plain</p>", "P[plain ][*bold][ plain]"},
    {"italic", "<p><i>it</i></p>", "P[/it]"},
    {"note and large from the tag text", "<p class='note'>n</p><p style='font-size:16pt'>l</p><p class='Note'>x</p>",
     "Pn[n] Pl[l] P[x]"},
    {"cover block", "<div class='cover'><h1>Judul</h1><p>x</p><p>y</p></div><h2>Bab</h2>",
     "Pcl[*Judul] Pc[x] Pc[y] BR H2'Bab'"},
    {"empty heading in the cover", "<div class='cover'><h1></h1></div>", "Pcl[*] BR"},
    {"ordered list markers", "<ol><li>a</li><li>b</li></ol>", "L0'1.'[a] L0'2.'[b]"},
    {"nested bullets", "<ul><li>outer<ul><li>inner</li></ul></li><li>next</li></ul>",
     "L0'\u2022'[outer] L1'\u2013'[inner] L0'\u2022'[next]"},
    {"header-only table", "<table><tr><th>A</th><th>B</th></tr></table>", "T{h:A|B}"},
    {"a second header row replaces the first",
     "<table><tr><th>A</th></tr><tr><th>B</th></tr><tr><td>1</td><td>2</td></tr></table>", "T{h:B}{r:1|2}"},
    {"cells decoded, a br in a cell goes to the next paragraph",
     "<table><tr><td>a&amp;b<br>c</td></tr></table><p>d</p>", "T{h:}{r:a&bc} P[\nd]"},
    {"svg inside a paragraph comes first", "<p>before<svg width='1'><text>t</text></svg>after</p>",
     "S'<svg width='1'><text>t</text></svg>' P[beforeafter]"},
    {"svg without a closing tag takes the rest", "<p>x</p><svg><g>", "P[x] S'<svg><g>'"},
    {"upper-case tags", "<H3>Up</H3><P>x<BR/>y</P>", "H3'Up' P[x\ny]"},
    {"a heading left open is lost", "<h2>lost", ""},
    {"a closing heading without its opening is level 2", "</h3>", "H2''"},
    {"style, title and script text in no block", "<title>T</title><style>p{}</style><script>x</script><p>a</p>",
     "P[a]"},
    {"comment and doctype do nothing", "<!DOCTYPE html><!-- c --><p>a</p>", "P[a]"},
    {"a < without > ends the reading", "<p>a</p><p>b<", "P[a]"},
    {"white space kept", "<p>  a\t b\n</p>", "P[  a\t b\n]"},
};

TEST(HtmlReader, BlocksOfTheReportTags) {
    for (const Case& c : cases) {
        // Names the failing row, as all of them share the one expectation below.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(parse_report_html(c.html)), c.blocks);
    }
}

TEST(HtmlReader, DecodesInTheFixedOrder) {
    // The ampersand has to be decoded last: done first, &amp;lt; would become &lt; and then a bare
    // <, turning quoted text into markup.
    EXPECT_EQ(decode_entities("&amp;lt;"), "&lt;");
    EXPECT_EQ(decode_entities("&amp;amp;"), "&amp;");
    // Entities outside the fixed set stay as written, numeric ones included, although &#39; is
    // decoded.
    EXPECT_EQ(decode_entities("&copy; &#38;"), "&copy; &#38;");
    // &nbsp; comes out as a space.
    EXPECT_EQ(decode_entities("&lt;&gt;&nbsp;&quot;&#39;&amp;"), "<> \"'&");
}

}  // namespace
}  // namespace tavik
