/*
 * Turns the report's HTML into a flat list of document blocks: headings, paragraphs, list items,
 * tables, charts and page breaks. `parse_report_html` walks the text once and hands text and tags
 * to `Reader`, except charts, which it copies whole. In `Reader`, text gathers in `pending`,
 * `flush` turns it into a run with the current bold and italic state, and the closing tag makes a
 * block of the runs; table cells gather separately. Tags it does not know are ignored, so markup
 * new to the report needs a branch in `Reader::tag`.
 */
#include "report/html_reader.hpp"

#include "base/text.hpp"

#include <optional>

namespace tavik {

namespace {

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The tag's name: the letters and digits after any "/", lower-cased.
std::string tag_name(std::string_view tag) {
    // "/p" and "p" both give "p"; the caller tells closing tags apart by the slash. A comment such
    // as "!--TOC--" gives an empty name, which matches no branch.
    std::size_t k = 0;
    while (k < tag.size() && tag[k] == '/') ++k;
    std::string name;
    for (; k < tag.size() && is_alnum(tag[k]); ++k)
        name += (tag[k] >= 'A' && tag[k] <= 'Z') ? char(tag[k] - 'A' + 'a') : tag[k];
    return name;
}

bool contains(std::string_view s, std::string_view word) { return s.find(word) != std::string_view::npos; }

// Taken from the opening tag and kept until the block is built, since the closing tag has no
// attributes.
struct OpenParagraph {
    bool cover = false, large = false, note = false;
};
// `counter` goes up with each opened item, in unordered lists too, but is printed for ordered
// ones.
struct OpenList {
    bool ordered = false;
    int counter = 0;
};
struct OpenTable {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;
};

struct Reader {
    std::vector<DocBlock> blocks;
    // Raw text, entities not yet decoded, that shares one bold and italic state.
    std::string pending;
    std::vector<DocRun> runs;
    bool bold = false, italic = false;
    std::optional<OpenParagraph> para;
    bool heading = false;
    int heading_level = 2;
    bool cover = false;
    std::vector<OpenList> lists;
    bool in_item = false;
    std::optional<OpenTable> table;
    std::vector<std::string> row;
    bool header_row = false;
    std::string cell;
    bool in_cell = false;
    int skip = 0;

    // Has to run before the bold or italic state changes and before a block takes the runs;
    // otherwise text would get the wrong style or slip into the next block.
    void flush() {
        if (pending.empty()) return;
        runs.push_back({decode_entities(pending), bold, italic});
        pending.clear();
    }

    // Callers flush first. An item without runs gives no block, so an outer item already written
    // ahead of its nested list is not repeated. Level 0 is the outermost list.
    void emit_item() {
        if (runs.empty()) return;
        DocBlock b;
        b.kind = DocBlockKind::ListItem;
        b.level = lists.size() > 1 ? int(lists.size()) - 1 : 0;
        if (!lists.empty() && lists.back().ordered)
            b.text = std::to_string(lists.back().counter) + ".";
        else
            b.text = b.level == 0 ? "\u2022" : "\u2013";
        b.runs = std::move(runs);
        // A moved-from vector has no guaranteed content, so it is cleared before it is used again.
        runs.clear();
        blocks.push_back(std::move(b));
    }

    void text(std::string_view t) {
        // Text outside a cell, paragraph, heading or item, such as white space between tags, is
        // dropped.
        if (skip > 0) return;
        if (in_cell)
            cell += t;
        else if (para || heading || in_item)
            pending += t;
    }

    void heading_end() {
        flush();
        std::string joined;
        for (const DocRun& r : runs) joined += r.text;
        DocBlock b;
        // On the cover a heading becomes a large, centred, bold paragraph, so it is no heading
        // block among the chapters. Run styles are lost in both cases, as the texts are joined.
        if (cover) {
            b.kind = DocBlockKind::Paragraph;
            b.runs = {DocRun{std::move(joined), true, false}};
            b.align = BlockAlign::Centre;
            b.large = true;
        } else {
            b.kind = DocBlockKind::Heading;
            b.text = std::move(joined);
            b.level = heading ? heading_level : 2;
        }
        blocks.push_back(std::move(b));
        runs.clear();
        heading = false;
    }

    void cell_end() {
        row.push_back(decode_entities(cell));
        in_cell = false;
    }

    void tag(std::string_view t, const std::string& name) {
        const bool closing = !t.empty() && t[0] == '/';
        if (name == "b" || name == "i") {
            // Closes the run before the switch: "a <b>x</b>" gives a plain "a " and a bold "x".
            flush();
            (name == "b" ? bold : italic) = !closing;
        } else if (name == "br") {
            pending += '\n';
        } else if (name == "p") {
            if (!closing) {
                para = OpenParagraph{cover, contains(t, "font-size:16pt"), contains(t, "note")};
                return;
            }
            flush();
            if (para && !runs.empty()) {
                DocBlock b;
                b.kind = DocBlockKind::Paragraph;
                b.runs = std::move(runs);
                b.align = para->cover ? BlockAlign::Centre : BlockAlign::Left;
                b.large = para->large;
                b.note = para->note;
                blocks.push_back(std::move(b));
            }
            runs.clear();
            para.reset();
        } else if (name == "h1" || name == "h2" || name == "h3") {
            if (closing) {
                heading_end();
            } else {
                heading = true;
                heading_level = name[1] - '0';
            }
        } else if (name == "div") {
            if (!closing) {
                if (contains(t, "cover")) cover = true;
            } else if (cover) {
                // The first closing div after the cover was opened ends it, so the cover must not
                // hold nested divs.
                DocBlock b;
                b.kind = DocBlockKind::PageBreak;
                blocks.push_back(std::move(b));
                cover = false;
            }
        } else if (name == "ul" || name == "ol") {
            if (!closing) {
                // Writes the outer item before the nested list is pushed, while its own level and
                // marker still apply.
                if (in_item) {
                    flush();
                    emit_item();
                }
                lists.push_back({name == "ol", 0});
            } else {
                if (!lists.empty()) lists.pop_back();
                if (lists.empty()) in_item = false;
            }
        } else if (name == "li") {
            if (!closing) {
                in_item = true;
                if (!lists.empty()) ++lists.back().counter;
            } else {
                flush();
                emit_item();
                // Inside a nested list the outer item is still open, so text after the inner item
                // goes on being collected.
                in_item = lists.size() > 1;
            }
        } else if (name == "table") {
            if (!closing) {
                table = OpenTable{};
            } else if (table) {
                DocBlock b;
                b.kind = DocBlockKind::Table;
                b.header = std::move(table->header);
                b.rows = std::move(table->rows);
                blocks.push_back(std::move(b));
                table.reset();
            }
        } else if (name == "tr") {
            if (!closing) {
                row.clear();
                header_row = false;
            } else if (table) {
                if (header_row)
                    table->header = row;
                else
                    table->rows.push_back(row);
            }
        } else if (name == "th" || name == "td") {
            if (closing) {
                cell_end();
            } else {
                cell.clear();
                in_cell = true;
                // A single th makes the whole row the header; a later header row replaces an
                // earlier one.
                if (name == "th") header_row = true;
            }
        } else if (name == "style" || name == "title" || name == "script") {
            skip = closing ? (skip > 0 ? skip - 1 : 0) : skip + 1;
        }
    }
};

}  // namespace

std::string decode_entities(std::string_view text) {
    std::string s(text);
    if (s.find('&') == std::string::npos) return s;
    replace_all(s, "&lt;", "<");
    replace_all(s, "&gt;", ">");
    replace_all(s, "&nbsp;", " ");
    replace_all(s, "&quot;", "\"");
    replace_all(s, "&#39;", "'");
    // Must come last: "&amp;lt;" stands for the text "&lt;" and would turn into "<" if the
    // ampersand were decoded first.
    replace_all(s, "&amp;", "&");
    return s;
}

std::vector<DocBlock> parse_report_html(std::string_view html) {
    Reader r;
    std::size_t pos = 0;
    while (pos < html.size()) {
        if (html[pos] != '<') {
            const std::size_t lt = html.find('<', pos);
            const std::size_t end = lt == std::string_view::npos ? html.size() : lt;
            r.text(html.substr(pos, end - pos));
            pos = end;
            continue;
        }
        const std::size_t gt = html.find('>', pos + 1);
        const std::string_view tag =
            html.substr(pos + 1, gt == std::string_view::npos ? std::string_view::npos : gt - pos - 1);
        const std::string name = tag_name(tag);
        const bool closing = !tag.empty() && tag[0] == '/';
        if (name == "svg" && !closing) {
            // The chart is kept as markup and its inner tags never reach `Reader`. The 6 is the
            // length of "</svg>"; without that tag the rest of the input becomes the chart.
            const std::size_t close = html.find("</svg>", pos);
            const std::size_t end = close == std::string_view::npos ? html.size() : close + 6;
            DocBlock b;
            b.kind = DocBlockKind::Chart;
            b.text = std::string(html.substr(pos, end - pos));
            r.blocks.push_back(std::move(b));
            pos = end;
            continue;
        }
        r.tag(tag, name);
        // A tag without ">" was taken up to the end of the input, so nothing is left to read.
        if (gt == std::string_view::npos) break;
        pos = gt + 1;
    }
    return std::move(r.blocks);
}

}  // namespace tavik
