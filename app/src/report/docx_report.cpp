/*
 * Writes the report blocks as a DOCX package: WordprocessingML parts and PNG pictures in a zip.
 * write_report_docx first collects the headings and their PDF pages, then passes the blocks in
 * order to Body, which appends markup to one string and pictures to one list, and last packs these
 * with the fixed parts. Body holds each paragraph back until the next block is known, so that it
 * can cite the table or figure after it. Bookmark, picture and caption numbers are running counts,
 * so the order of blocks and of calls matters.
 */
#include "report/docx_report.hpp"

#include "base/job_context.hpp"
#include "base/text.hpp"
#include "document/pdf_fonts.hpp"
#include "document/png_size.hpp"
#include "document/svg_raster.hpp"
#include "document/zip_writer.hpp"
#include "report/pdf_report.hpp"
#include "report/table_columns.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

namespace tavik {

namespace {

// These are macros and not constants because adjacent string literals join at compile time, which
// lets the fixed parts below be single literals.
#define XML_HEAD "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>"
#define W_NS "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
#define R_NS "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
#define WP_NS "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"
#define A_NS "http://schemas.openxmlformats.org/drawingml/2006/main"
#define PIC_NS "http://schemas.openxmlformats.org/drawingml/2006/picture"
#define REL_NS "http://schemas.openxmlformats.org/package/2006/relationships"
// The prefixes that the document and footer roots declare; picture() declares a: and pic: itself
// on the elements that use them.
#define DOC_NS "xmlns:w=\"" W_NS "\" xmlns:r=\"" R_NS "\" xmlns:wp=\"" WP_NS "\""

// The parts list in write_report_docx and this list must agree: a new XML part needs its own
// Override here, while pictures are covered by the png extension.
constexpr const char* k_content_types = XML_HEAD
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
    "<Default Extension=\"png\" ContentType=\"image/png\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
    "<Override PartName=\"/word/styles.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
    "<Override PartName=\"/word/settings.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>"
    "<Override PartName=\"/word/footer1.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml\"/>"
    "<Override PartName=\"/docProps/core.xml\" "
    "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/></Types>";

// Fields (the contents list and its page references) updated when the document opens.
constexpr const char* k_settings =
    XML_HEAD "<w:settings xmlns:w=\"" W_NS "\"><w:updateFields w:val=\"true\"/></w:settings>";

// Relationship types are the namespace plus a suffix, so R_NS and "/officeDocument" join into one
// URI. Readers find the main document through this part.
constexpr const char* k_package_rels = XML_HEAD "<Relationships xmlns=\"" REL_NS
                                                "\">"
                                                "<Relationship Id=\"rId1\" Type=\"" R_NS
                                                "/officeDocument\" Target=\"word/document.xml\"/>"
                                                "<Relationship Id=\"rId2\" Type=\"" REL_NS
                                                "/metadata/core-properties\" Target=\"docProps/core.xml\"/>"
                                                "</Relationships>";

// A contents-list level: indented, the page number after a dotted right tab.
#define TOC_STYLE(n, indent)                                                                                     \
    "<w:style w:type=\"paragraph\" w:styleId=\"TOC" n "\"><w:name w:val=\"toc " n                                \
    "\"/><w:basedOn w:val=\"Normal\"/>"                                                                          \
    "<w:next w:val=\"Normal\"/><w:pPr><w:tabs><w:tab w:val=\"right\" w:leader=\"dot\" w:pos=\"9638\"/></w:tabs>" \
    "<w:spacing w:after=\"40\"/><w:ind w:left=\"" indent "\"/></w:pPr></w:style>"

// Sizes are in half-points: 21 is 10.5 pt body text, 40 a 20 pt heading. The ids Heading1–3,
// TOC1–3, TOCHeading and Caption are the ones Body writes into its paragraphs, so renaming one
// here means renaming it there.
constexpr const char* k_styles =
    XML_HEAD "<w:styles xmlns:w=\"" W_NS "\"><w:docDefaults><w:rPrDefault><w:rPr>"
    "<w:rFonts w:ascii=\"Calibri\" w:hAnsi=\"Calibri\" w:cs=\"Calibri\" w:eastAsia=\"Calibri\"/>"
    "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/><w:lang w:val=\"id-ID\"/></w:rPr></w:rPrDefault></w:docDefaults>"
    "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"360\" w:after=\"120\"/>"
    "<w:outlineLvl w:val=\"0\"/></w:pPr><w:rPr><w:b/><w:color w:val=\"123456\"/><w:sz w:val=\"40\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:name w:val=\"heading 2\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" "
    "w:color=\"9AA5B5\"/></w:pBdr><w:spacing w:before=\"360\" w:after=\"120\"/><w:outlineLvl w:val=\"1\"/></w:pPr>"
    "<w:rPr><w:b/><w:color w:val=\"1D4E89\"/><w:sz w:val=\"28\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"Heading3\"><w:name w:val=\"heading 3\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"240\" w:after=\"80\"/>"
    "<w:outlineLvl w:val=\"2\"/></w:pPr><w:rPr><w:b/><w:color w:val=\"233B5A\"/><w:sz w:val=\"23\"/></w:rPr></w:style>"
    "<w:style w:type=\"paragraph\" w:styleId=\"TOCHeading\"><w:name w:val=\"TOC Heading\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:keepNext/><w:spacing w:before=\"360\" w:after=\"120\"/></w:pPr>"
    "<w:rPr><w:b/><w:color w:val=\"1D4E89\"/><w:sz w:val=\"28\"/></w:rPr></w:style>"
    TOC_STYLE("1", "0") TOC_STYLE("2", "220") TOC_STYLE("3", "440")
    "<w:style w:type=\"paragraph\" w:styleId=\"Caption\"><w:name w:val=\"caption\"/><w:basedOn w:val=\"Normal\"/>"
    "<w:next w:val=\"Normal\"/><w:pPr><w:spacing w:before=\"60\" w:after=\"120\"/><w:jc w:val=\"center\"/></w:pPr>"
    "<w:rPr><w:i/><w:color w:val=\"555555\"/><w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/></w:rPr></w:style>"
    "</w:styles>";

// The A4 width less both margins: 11906 − 2 × 1134 = 9638 twips. The same number stands as text in
// the tab stops and the table width, so a change of margins must reach those too.
constexpr int k_text_twips = 9638;
// Must equal the 60 written as the cell margins in table_part_at, because table() adds it to the
// least column widths.
constexpr int k_cell_margin = 60;  // twips, left and right
// An inch is 914400 EMU and 96 pixels, hence 9525 per pixel.
constexpr double k_emu_per_px = 9525.0;
constexpr double k_max_emu = 6120000.0;  // 17 cm
// Column widths are judged from this many leading rows, which bounds the work on long tables;
// longer text further down wraps in its cell.
constexpr std::size_t k_measured_rows = 60;
// Limits in characters for a column's share of the width: a nearly empty column still gets some
// room, and one long text cannot squeeze out the others.
constexpr std::size_t k_min_weight = 4, k_max_weight = 60;

std::string core_xml(const DocInfo& info) {
    return XML_HEAD
           "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/"
           "core-properties\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>" +
           docx_escape(clean_control_chars(info.title)) + "</dc:title></cp:coreProperties>";
}

// `r` is an opened run at 8 pt; each use closes it again. The page number is a PAGE field in the
// five steps begin, instruction, separate, shown result and end, and the "1" stands only until the
// reader computes it. The tab puts it at the right margin.
std::string footer_xml(const DocInfo& info) {
    const std::string r = "<w:r><w:rPr><w:sz w:val=\"16\"/></w:rPr>";
    return XML_HEAD "<w:ftr " DOC_NS
                    "><w:p><w:pPr><w:pBdr><w:top w:val=\"single\" w:sz=\"4\" w:space=\"4\" "
                    "w:color=\"9AA5B5\"/></w:pBdr><w:tabs><w:tab w:val=\"right\" w:pos=\"9638\"/></w:tabs></w:pPr>" +
           r + "<w:t xml:space=\"preserve\">" +
           docx_escape(clean_control_chars(info.title + " \u2014 " + info.subtitle)) + "</w:t></w:r>" + r +
           "<w:tab/><w:t xml:space=\"preserve\">Halaman </w:t></w:r>" + r +
           "<w:fldChar w:fldCharType=\"begin\"/></w:r>" + r +
           "<w:instrText xml:space=\"preserve\"> PAGE </w:instrText></w:r>" + r +
           "<w:fldChar w:fldCharType=\"separate\"/></w:r>" + r + "<w:t>1</w:t></w:r>" + r +
           "<w:fldChar w:fldCharType=\"end\"/></w:r></w:p></w:ftr>";
}

// Picture n has the id rIdImgN and the target media/imgN.png, counted from 1. picture() refers to
// the same id and write_report_docx stores the bytes under the same name, so the three must change
// together.
std::string document_rels(std::size_t n_pictures) {
    std::string s = XML_HEAD "<Relationships xmlns=\"" REL_NS
                             "\">"
                             "<Relationship Id=\"rIdStyles\" Type=\"" R_NS
                             "/styles\" Target=\"styles.xml\"/>"
                             "<Relationship Id=\"rIdFooter\" Type=\"" R_NS
                             "/footer\" Target=\"footer1.xml\"/>"
                             "<Relationship Id=\"rIdSettings\" Type=\"" R_NS "/settings\" Target=\"settings.xml\"/>";
    for (std::size_t n = 1; n <= n_pictures; ++n)
        s += "<Relationship Id=\"rIdImg" + std::to_string(n) + "\" Type=\"" R_NS "/image\" Target=\"media/img" +
             std::to_string(n) + ".png\"/>";
    return s + "</Relationships>";
}

// Overrides for a whole paragraph; a null colour or a size of 0 writes no property, and the
// style's value holds.
struct RunStyle {
    const char* colour = nullptr;
    int half_points = 0;  // 0: the default size
};

// Writes each run as one or more Word runs with the same properties, since a line feed inside w:t
// would not break the line. "a\nb" becomes a run "a", a run with w:br and a run "b".
void write_runs(std::string& out, const std::vector<DocRun>& runs, RunStyle style) {
    for (const DocRun& r : runs) {
        // The order b, i, color, sz, szCs is the schema's order for run properties.
        std::string props;
        if (r.bold) props += "<w:b/>";
        if (r.italic) props += "<w:i/>";
        if (style.colour) props += std::string("<w:color w:val=\"") + style.colour + "\"/>";
        if (style.half_points) {
            const std::string n = std::to_string(style.half_points);
            props += "<w:sz w:val=\"" + n + "\"/><w:szCs w:val=\"" + n + "\"/>";
        }
        std::size_t at = 0;
        while (true) {
            const std::size_t lf = r.text.find('\n', at);
            // Without a further line feed the piece reaches to the end of the text. After one at
            // the very end, `at` equals the size, which substr still accepts, and the empty piece
            // writes nothing.
            const std::string_view piece =
                std::string_view(r.text).substr(at, lf == std::string::npos ? std::string::npos : lf - at);
            if (!piece.empty())
                out += "<w:r><w:rPr>" + props + "</w:rPr><w:t xml:space=\"preserve\">" + docx_escape(piece) +
                       "</w:t></w:r>";
            if (lf == std::string::npos) break;
            out += "<w:r><w:br/></w:r>";
            at = lf + 1;
        }
    }
}

// Compared with the whole heading text both in heading() and in write_report_docx. Both must leave
// out the same heading, or the contents links would point to the wrong bookmarks.
constexpr std::string_view k_contents_title = "Daftar Isi";

// The chapter a level-1 or level-2 heading opens: "7" of "7. Desain …", "A" of "Lampiran A. …";
// empty for one without a number (the front matter), whose tables and figures get no caption.
std::string chapter_of(std::string_view heading) {
    // "Lampiran " takes nine characters, so the letter is at index 9 and the full stop at 10; the
    // size is tested before either is read.
    if (heading.starts_with("Lampiran ") && heading.size() > 10 && heading[10] == '.' && heading[9] >= 'A' &&
        heading[9] <= 'Z')
        return std::string(heading.substr(9, 1));
    std::size_t n = 0;
    while (n < heading.size() && heading[n] >= '0' && heading[n] <= '9') ++n;
    // Digits count only with a full stop right after them: "12. Beban" gives "12" and "7.2 Balok"
    // gives "7", but "2024 Data" gives nothing.
    return n > 0 && n < heading.size() && heading[n] == '.' ? std::string(heading.substr(0, n)) : std::string();
}

// The title of a report chart: the text of its first bold text element, entities decoded.
std::string chart_title(std::string_view svg) {
    // Each search starts where the last one ended, and a miss is carried along as npos to the
    // single test below. The attribute is matched in single quotes, so a chart writing it
    // otherwise has no title.
    const std::size_t bold = svg.find("font-weight='bold'");
    const std::size_t open = bold == std::string_view::npos ? bold : svg.find('>', bold);
    const std::size_t close = open == std::string_view::npos ? open : svg.find('<', open);
    if (close == std::string_view::npos) return {};
    std::string t(svg.substr(open + 1, close - open - 1));
    // &amp; is decoded last, so that "&amp;lt;" becomes "&lt;" and not "<". Searching on from at +
    // 1 keeps a decoded "&" from being read as the start of another entity.
    for (const auto& [from, to] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
        for (std::size_t at = t.find(from); at != std::string::npos; at = t.find(from, at + 1))
            t.replace(at, std::strlen(from), to);
    return t;
}

// A field: instruction and the result shown until the reader updates it.
std::string field(std::string_view instr, std::string_view result, bool dirty = false) {
    // `result` must be complete run markup, already escaped, as it is placed between the field's
    // runs unchanged; `instr` is plain field code. `dirty` asks the reader to recompute this
    // field.
    return std::string("<w:r><w:fldChar w:fldCharType=\"begin\"") + (dirty ? " w:dirty=\"true\"" : "") +
           "/></w:r><w:r><w:instrText xml:space=\"preserve\"> " + std::string(instr) +
           " </w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r>" + std::string(result) +
           "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
}

struct TocEntry {
    int level = 1;
    std::string text;
    std::size_t page = 0;  // in the report's PDF; 0 when not known
};

// Collects the markup and pictures while block() takes the report in order. `toc` must be complete
// before the first block, because the contents list comes ahead of the headings it names. Entry k
// of `toc` belongs to bookmark _Toc(k + 1), which holds as long as both count the same headings.
struct Body {
    PdfFonts fonts = load_pdf_fonts();  // the header words measured; the bold header drawn about 10 % wider
    std::vector<TocEntry> toc;          // every heading but the contents list's own, in order
    std::string xml;
    std::vector<std::string> pictures;  // PNG bytes, picture n at n - 1
    std::size_t n_headings = 0;         // bookmarked so far
    bool in_contents = false;           // skipping the list the contents field stands for
    std::string chapter;                // the numbered chapter the cursor is in, or empty
    int n_tables = 0, n_figures = 0;    // in the chapter
    std::string section;                // the last heading's text without its number: a table's caption
    std::optional<DocBlock> held;  // the paragraph before the next block: it cites a captioned table or figure there

    // Writes the paragraph held back, citing `label` when the block after it has that caption:
    // "Gaya dalam balok (Tabel 7.2):", "… selubung (Gambar 6.1)."
    void flush(const std::string& label = {}) {
        // Does nothing when no paragraph waits, so a second table right after a first one simply
        // has no text citing it.
        if (!held) return;
        DocBlock b = std::move(*held);
        // Emptied before writing, so that the paragraph cannot be written twice.
        held.reset();
        if (!label.empty()) cite(b.runs, label);
        paragraph(b);
    }

    static void cite(std::vector<DocRun>& runs, const std::string& label) {
        // The last run with more than blanks takes the citation, as trailing runs may hold only
        // spaces. Text that is blank throughout stays as it is.
        auto last = std::find_if(runs.rbegin(), runs.rend(),
                                 [](const DocRun& r) { return r.text.find_first_not_of(" \t") != std::string::npos; });
        if (last == runs.rend()) return;
        std::string& t = last->text;
        // Trailing blanks go first so that the closing sign is the last character; t is not empty
        // then, because the run was chosen for having other text.
        t.erase(t.find_last_not_of(" \t") + 1);
        // A closing colon or full stop stays at the end: "Gaya dalam balok:" with "Tabel 7.2"
        // becomes "Gaya dalam balok (Tabel 7.2):". Otherwise the label is appended.
        const bool stop = t.back() == ':' || t.back() == '.';
        t.insert(stop ? t.size() - 1 : t.size(), " (" + label + ")");
    }

    // The caption a table or figure of the cursor's chapter gets next; empty outside the numbered chapters.
    std::string next_label(const char* kind, int n) const {
        // Only looks ahead and does not count. With n = 1 in chapter 7 it gives "Tabel 7.2", the
        // number caption() writes once the caller has raised its counter, so the citation must be
        // written before that.
        return chapter.empty() ? std::string() : std::string(kind) + " " + chapter + "." + std::to_string(n + 1);
    }

    void heading(const DocBlock& b) {
        // Leaves before the bookmark count rises, in step with `toc`, which has no entry for this
        // heading.
        if (b.text == k_contents_title) return contents();
        const std::string id = std::to_string(++n_headings);
        xml += "<w:p><w:pPr><w:pStyle w:val=\"Heading" + std::to_string(b.level) +
               "\"/><w:keepNext/></w:pPr><w:bookmarkStart w:id=\"" + id + "\" w:name=\"_Toc" + id +
               "\"/><w:r><w:t xml:space=\"preserve\">" + docx_escape(b.text) + "</w:t></w:r><w:bookmarkEnd w:id=\"" +
               id + "\"/></w:p>";
        // A level-3 heading stays in its chapter, so the numbering of tables and figures runs on
        // through it.
        if (b.level <= 2) {
            chapter = chapter_of(b.text);
            n_tables = n_figures = 0;
        }
        // "7.2 Balok" leaves "Balok" for the table captions; a heading that does not begin with a
        // digit, such as one of an appendix, is kept whole.
        const std::size_t space = b.text.find(' ');
        section = space != std::string::npos && space > 0 && (b.text[0] >= '0' && b.text[0] <= '9')
                      ? b.text.substr(space + 1)
                      : b.text;
    }

    // The contents list as Word's own field over heading levels 1–3, filled with an entry per
    // heading (a link to its bookmark and its page as a PAGEREF field) and marked for updating,
    // so that Word and LibreOffice show it filled and number its pages themselves. Until then a
    // page reference shows the page of the report's PDF.
    void contents() {
        // From here block() drops the bullets and list items that follow, as they repeat the list
        // the field provides.
        in_contents = true;
        xml += "<w:p><w:pPr><w:pStyle w:val=\"TOCHeading\"/></w:pPr><w:r><w:t>" + std::string(k_contents_title) +
               "</w:t></w:r></w:p>";
        std::string entries;
        // One TOC field spans all entry paragraphs: it begins in the first and ends in the last,
        // and those between hold entries only. A single entry needs both ends in one paragraph.
        // With no headings only the title is written, and no field is left open.
        for (std::size_t k = 0; k < toc.size(); ++k) {
            const std::string mark = "_Toc" + std::to_string(k + 1);
            entries += "<w:hyperlink w:anchor=\"" + mark + "\" w:history=\"1\"><w:r><w:t xml:space=\"preserve\">" +
                       docx_escape(toc[k].text) + "</w:t></w:r><w:r><w:tab/></w:r>" +
                       field("PAGEREF " + mark + " \\h",
                             toc[k].page ? "<w:r><w:t>" + std::to_string(toc[k].page) + "</w:t></w:r>" : "") +
                       "</w:hyperlink>";
            // Only TOC1 to TOC3 are defined, so the level is held within them.
            const std::string style =
                "<w:pPr><w:pStyle w:val=\"TOC" + std::to_string(std::clamp(toc[k].level, 1, 3)) + "\"/></w:pPr>";
            if (toc.size() == 1) {
                xml += "<w:p>" + style + field("TOC \\o \"1-3\" \\h", entries, true) + "</w:p>";
            } else if (k == 0) {
                xml += "<w:p>" + style +
                       "<w:r><w:fldChar w:fldCharType=\"begin\" w:dirty=\"true\"/></w:r><w:r><w:instrText "
                       "xml:space=\"preserve\"> TOC \\o \"1-3\" \\h </w:instrText></w:r><w:r><w:fldChar "
                       "w:fldCharType=\"separate\"/></w:r>" +
                       entries + "</w:p>";
            } else if (k + 1 == toc.size()) {
                xml += "<w:p>" + style + entries + "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>";
            } else {
                xml += "<w:p>" + style + entries + "</w:p>";
            }
            entries.clear();
        }
    }

    // "Tabel 7.2" / "Gambar 5.1" with Word's sequence field, numbered again in each chapter.
    void caption(const char* kind, int n, std::string_view text) {
        // A table's caption stands above it and must stay on its page, hence keepNext for 'T'; a
        // figure's caption stands below, so there picture() sets keepNext instead. The chapter is
        // plain text and only the number after it is a field, with \s 2 restarting it after a
        // level-2 heading.
        xml +=
            std::string("<w:p><w:pPr><w:pStyle w:val=\"Caption\"/>") + (kind[0] == 'T' ? "<w:keepNext/>" : "") +
            "</w:pPr><w:r><w:t xml:space=\"preserve\">" + kind + " " + chapter + ".</w:t></w:r>" +
            field(std::string("SEQ ") + kind + " \\* ARABIC \\s 2", "<w:r><w:t>" + std::to_string(n) + "</w:t></w:r>");
        if (!text.empty()) xml += "<w:r><w:t xml:space=\"preserve\"> \u2014 " + docx_escape(text) + "</w:t></w:r>";
        xml += "</w:p>";
    }

    // Paragraph properties in the schema's order: spacing before jc.
    void paragraph(const DocBlock& b) {
        // Centre alone brings the wide spacing and centred text; other paragraphs are justified.
        const bool cover = b.align == BlockAlign::Centre;
        xml += "<w:p><w:pPr>";
        xml += cover ? "<w:spacing w:before=\"240\" w:after=\"240\"/><w:jc w:val=\"center\"/>"
                     : "<w:spacing w:after=\"100\"/><w:jc w:val=\"both\"/>";
        xml += "</w:pPr>";
        // Sizes in half-points: large is 16 pt and wins over note's 9 pt, while a note stays grey
        // either way; 0 keeps the default size.
        write_runs(xml, b.runs, {b.note ? "555555" : nullptr, b.large ? 32 : b.note ? 18 : 0});
        xml += "</w:p>";
    }

    // Spacing before ind, as the schema orders them.
    void list_item(const DocBlock& b, std::string_view marker) {
        // Level 0 starts its text at 400 twips and level 2 at 400 + 2 × 360 = 1120. The hanging
        // indent puts the marker 320 to the left of that, and a negative level counts as 0.
        xml += "<w:p><w:pPr><w:spacing w:after=\"60\"/><w:ind w:left=\"" +
               std::to_string(400 + 360 * std::max(b.level, 0)) +
               "\" w:hanging=\"320\"/></w:pPr><w:r><w:t xml:space=\"preserve\">" + std::string(marker) +
               " </w:t></w:r>";
        write_runs(xml, b.runs, {});
        xml += "</w:p>";
    }

    // A table too wide for a header word per column goes in parts, each led by the key column.
    void table(const DocBlock& b) {
        // The waiting paragraph comes first, with the label this table is about to get; the
        // counter rises only in the caption after it.
        flush(next_label("Tabel", n_tables));
        // Written once ahead of the split, so the parts of a wide table share one number.
        if (!chapter.empty()) caption("Tabel", ++n_tables, section);
        // The widest of header and rows sets the column count, at least 1, so no row loses cells.
        std::size_t n = std::max<std::size_t>(b.header.size(), 1);
        for (const auto& r : b.rows) n = std::max(n, r.size());
        std::vector<double> least = header_word_widths(fonts, b.header, n, 8.5);
        // Points to twips: the words are measured at 8.5 pt, the cell size row() writes, then
        // widened by a tenth for bold, with both margins and 20 twips of slack added. A word of 30
        // pt needs 30 × 1.1 × 20 + 120 + 20 = 800.
        for (double& w : least) w = std::ceil(w * 1.1 * 20.0) + 2 * k_cell_margin + 20.0;  // twips
        for_each_table_part(
            b, n, least, k_text_twips,
            [&](const DocBlock& t, std::size_t m, const std::vector<double>& l) { table_part_at(t, m, l); });
    }

    void table_part_at(const DocBlock& b, std::size_t n, const std::vector<double>& least) {
        // Shares the text width out by the longest text of each column, counted in characters and
        // not bytes. Cells are capped while measuring, headers only in the clamp below.
        std::vector<std::size_t> weight(n, 0);
        for (std::size_t c = 0; c < n && c < b.header.size(); ++c) weight[c] = utf8_chars(b.header[c]);
        for (std::size_t r = 0; r < b.rows.size() && r < k_measured_rows; ++r)
            for (std::size_t c = 0; c < b.rows[r].size(); ++c)
                weight[c] = std::max(weight[c], std::min(utf8_chars(b.rows[r][c]), k_max_weight));
        std::size_t sum = 0;
        // Clamps each weight in place and sums the clamped values. The lower limit also keeps the
        // sum above 0 for the division as long as there is a column.
        for (std::size_t& w : weight) sum += (w = std::clamp(w, k_min_weight, k_max_weight));
        std::vector<double> twips;
        // Whole-number division, so the shares never add up to more than the text width: weights
        // 4, 16 and 20 give 963, 3855 and 4819, together 9637 of 9638.
        for (std::size_t w : weight) twips.push_back(double(w * k_text_twips / sum));
        // Comes after the proportional split, because the least widths are in twips and not in
        // characters.
        raise_to_least(twips, least);
        std::vector<std::string> widths;
        for (double w : twips) widths.push_back(std::to_string(std::int64_t(w)));

        const char* border = " w:val=\"single\" w:sz=\"4\" w:color=\"9AA5B5\"/>";
        xml += "<w:tbl><w:tblPr><w:tblW w:w=\"9638\" w:type=\"dxa\"/><w:tblBorders>";
        for (const char* side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml += std::string("<w:") + side + border;
        // The fixed layout makes Word keep these widths instead of fitting the columns to their
        // content. The grid here and the cells in row() use the same values.
        xml +=
            "</w:tblBorders><w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"60\" w:type=\"dxa\"/>"
            "<w:right w:w=\"60\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
        for (const std::string& w : widths) xml += "<w:gridCol w:w=\"" + w + "\"/>";
        xml += "</w:tblGrid>";
        if (!b.header.empty()) row(b.header, widths, true);
        for (const auto& r : b.rows)
            if (!stop_requested()) row(r, widths, false);  // the writer drops a stopped document
        // The small empty paragraph gives space and keeps two tables in a row apart, such as the
        // parts of a split one; Word would otherwise join them.
        xml += "</w:tbl><w:p><w:pPr><w:spacing w:after=\"80\"/></w:pPr></w:p>";
    }

    // Writes one cell per width: a short row is filled up with empty cells, and cells beyond the
    // widths are left out. cantSplit keeps a row on one page, and tblHeader repeats the header row
    // on each page the table reaches.
    void row(const std::vector<std::string>& cells, const std::vector<std::string>& widths, bool header) {
        xml += header ? "<w:tr><w:trPr><w:cantSplit/><w:tblHeader/></w:trPr>" : "<w:tr><w:trPr><w:cantSplit/></w:trPr>";
        for (std::size_t c = 0; c < widths.size(); ++c) {
            xml += "<w:tc><w:tcPr><w:tcW w:w=\"" + widths[c] + "\" w:type=\"dxa\"/>";
            if (header) xml += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"E3EAF4\"/>";
            xml += "</w:tcPr><w:p><w:pPr><w:spacing w:after=\"0\"/></w:pPr><w:r><w:rPr>";
            if (header) xml += "<w:b/>";
            xml += "<w:sz w:val=\"17\"/><w:szCs w:val=\"17\"/></w:rPr><w:t xml:space=\"preserve\">" +
                   (c < cells.size() ? docx_escape(cells[c]) : std::string()) + "</w:t></w:r></w:p></w:tc>";
        }
        xml += "</w:tr>";
    }

    // The next picture, w × h pixels, centred; kept with its caption when it has one.
    void picture(std::string png, double w, double h, bool keep_next) {
        // Stored first, so that the new size is the picture's number counted from 1, as in its
        // relationship id.
        pictures.push_back(std::move(png));
        const std::string n = std::to_string(pictures.size());
        // Past 17 cm the width is capped and the height follows in proportion: 800 × 400 px would
        // be 7620000 EMU wide and becomes 6120000 × 3060000. The height is divided by w, so w must
        // be above 0.
        const double cx_emu = std::min(w * k_emu_per_px, k_max_emu);
        const std::string cx = std::to_string(std::llround(cx_emu)), cy = std::to_string(std::llround(h * cx_emu / w));
        xml += std::string("<w:p><w:pPr>") + (keep_next ? "<w:keepNext/>" : "") +
               "<w:jc w:val=\"center\"/></w:pPr><w:r><w:drawing><wp:inline distT=\"0\" distB=\"0\" distL=\"0\" "
               "distR=\"0\"><wp:extent cx=\"" +
               cx + "\" cy=\"" + cy + "\"/><wp:docPr id=\"" + n + "\" name=\"Gambar " + n +
               "\"/><a:graphic xmlns:a=\"" A_NS "\"><a:graphicData uri=\"" PIC_NS "\"><pic:pic xmlns:pic=\"" PIC_NS
               "\"><pic:nvPicPr><pic:cNvPr id=\"" +
               n + "\" name=\"img" + n +
               ".png\"/><pic:cNvPicPr/></pic:nvPicPr>"
               "<pic:blipFill><a:blip r:embed=\"rIdImg" +
               n +
               "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>"
               "<pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"" +
               cx + "\" cy=\"" + cy +
               "\"/></a:xfrm>"
               "<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic>"
               "</wp:inline></w:drawing></w:r></w:p>";
    }

    void chart(const DocBlock& b) {
        const std::optional<ParsedSvg> svg = parse_svg(b.text);
        // A chart that cannot be read or has no size is left out. The waiting paragraph is still
        // written, without a citation, and the figure count does not move. The negated comparisons
        // catch sizes that are not numbers as well.
        if (!svg || !(svg->width > 0.0) || !(svg->height > 0.0)) return flush();
        // rasterised once, at 192 dpi of the size it is placed at (scale 2 unless the width is capped)
        const double placed_px = std::min(svg->width * k_emu_per_px, k_max_emu) / k_emu_per_px;
        // An 800 px chart is placed at about 642.5 px, so its scale is 2 × 642.5 / 800 ≈ 1.61; up
        // to that width the scale is 2.
        std::optional<SvgRaster> r = rasterize_svg(*svg, float(2.0 * placed_px / svg->width));
        if (!r) return flush();
        // Only now is it certain that the figure will be written, so the paragraph can cite it.
        flush(next_label("Gambar", n_figures));
        // Placed by the SVG's own size and not the raster's, which has up to twice as many pixels
        // each way.
        picture(std::move(r->png), svg->width, svg->height, !chapter.empty());
        if (!chapter.empty()) caption("Gambar", ++n_figures, chart_title(b.text));
    }

    void png_picture(const DocBlock& b) {
        const std::optional<PngSize> px = png_size(b.png);
        if (!px) return flush();
        flush(next_label("Gambar", n_figures));
        // Kept with the next paragraph whenever a caption follows, numbered or plain.
        picture(b.png, px->width, px->height, !b.text.empty() || !chapter.empty());
        // Inside a numbered chapter the caption is numbered even without text. Elsewhere the text
        // alone is set in the caption's look, and nothing is written when it is empty.
        if (!chapter.empty())
            caption("Gambar", ++n_figures, b.text);
        else if (!b.text.empty())
            xml +=
                "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:rPr><w:i/><w:color w:val=\"555555\"/>"
                "<w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/></w:rPr><w:t xml:space=\"preserve\">" +
                docx_escape(b.text) + "</w:t></w:r></w:p>";
    }

    void block(const DocBlock& b) {
        // Skips the listed entries under the contents heading; the first block of another kind
        // ends the skipping, so later lists are written as usual.
        if (in_contents && (b.kind == DocBlockKind::Bullet || b.kind == DocBlockKind::ListItem)) return;
        in_contents = false;
        const bool cited =
            b.kind == DocBlockKind::Table || b.kind == DocBlockKind::Chart || b.kind == DocBlockKind::Picture;
        if (!cited) flush();  // a table or figure writes the paragraph before it with its citation
        switch (b.kind) {
            case DocBlockKind::Heading:
                heading(b);
                break;
            case DocBlockKind::Paragraph:
                // Not written yet: the next block decides whether it gets a citation. The
                // paragraph held before it was flushed above.
                held = b;
                break;
            case DocBlockKind::Bullet:
                list_item(b, "\u2022");
                break;
            case DocBlockKind::ListItem:
                list_item(b, b.text);
                break;
            case DocBlockKind::Table:
                table(b);
                break;
            case DocBlockKind::Chart:
                chart(b);
                break;
            case DocBlockKind::Picture:
                png_picture(b);
                break;
            case DocBlockKind::PageBreak:
                xml += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>";
                break;
        }
    }
};

}  // namespace

// Escapes text for element content and double-quoted attributes; a single quote stays as it is.
// Control characters below 0x20 are dropped except tab and line feed, as XML 1.0 does not allow
// most of them.
std::string docx_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const Utf8Char u = next_utf8_char(text, pos);
        const char c = text[pos];
        // A real U+FFFD takes three bytes in UTF-8, so one read from a single byte marks a broken
        // byte. It is written as a proper replacement character, which keeps the part valid UTF-8.
        if (u.c == 0xFFFD && u.bytes == 1)
            out += "\xEF\xBF\xBD";
        else if (c == '"')
            out += "&quot;";
        else if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (u.c >= 0x20 || c == '\t' || c == '\n')
            out.append(text, pos, u.bytes);
        // Moves on by whole characters, so `c` above is a first byte, and the tests for markup
        // signs cannot match inside a longer sequence.
        pos += u.bytes;
    }
    return out;
}

fea::Result<std::string> write_report_docx(const std::vector<DocBlock>& blocks, const DocInfo& info) {
    Body body;
    const bool listed = std::any_of(blocks.begin(), blocks.end(), [](const DocBlock& b) {
        return b.kind == DocBlockKind::Heading && b.text == k_contents_title;
    });
    // The page numbers need the PDF layout of the whole report, so they are worked out only when
    // there is a contents list to show them.
    const std::vector<std::size_t> pages =
        listed ? report_heading_pages(blocks, body.fonts) : std::vector<std::size_t>();
    std::size_t n_heading = 0;
    for (const DocBlock& b : blocks) {
        if (b.kind != DocBlockKind::Heading) continue;
        // Pages are indexed over every heading, the contents list's own included, so the count
        // rises before that one is left out of `toc`. A heading without a page gets 0.
        const std::size_t page = n_heading < pages.size() ? pages[n_heading] : 0;
        ++n_heading;
        if (b.text != k_contents_title) body.toc.push_back({b.level, b.text, page});
    }
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // Checked before each block, so a stopped job ends with the stop text as its error and no
        // archive is begun.
        if (stop_requested()) return fea::fail(std::string(fea::stopped_text));
        report_count({}, i, blocks.size());
        body.block(blocks[i]);
    }
    // The last block may be a paragraph that is still held back; without this it would be lost.
    body.flush();
    // sectPr has to be the last element of the body. It sets A4 with margins of 1134 twips, or 2
    // cm, on which k_text_twips rests.
    const std::string document =
        XML_HEAD "<w:document " DOC_NS "><w:body>" + body.xml +
        "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rIdFooter\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
        "<w:pgMar w:top=\"1134\" w:right=\"1134\" w:bottom=\"1134\" w:left=\"1134\" w:header=\"567\" w:footer=\"567\"/>"
        "</w:sectPr></w:body></w:document>";

    auto zip = open_zip();
    if (!zip) return fea::fail(zip.error());
    // The names here must match the content types and the relationship targets, or readers will
    // not find the part.
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", k_content_types},
        {"_rels/.rels", k_package_rels},
        {"docProps/core.xml", core_xml(info)},
        {"word/document.xml", document},
        {"word/styles.xml", k_styles},
        {"word/settings.xml", k_settings},
        {"word/footer1.xml", footer_xml(info)},
        {"word/_rels/document.xml.rels", document_rels(body.pictures.size())}};
    // The first part that cannot be added ends the writing with its error.
    for (const auto& [name, xml] : parts)
        if (auto s = zip_add(*zip, name, xml); !s) return fea::fail(s.error());
    // The bytes are moved out of `body`, which is not read again after this; n + 1 gives the file
    // name that document_rels points to.
    for (std::size_t n = 0; n < body.pictures.size(); ++n)
        if (auto s = zip_add(*zip, "word/media/img" + std::to_string(n + 1) + ".png", std::move(body.pictures[n])); !s)
            return fea::fail(s.error());
    return finish_zip(*zip);
}

}  // namespace tavik
