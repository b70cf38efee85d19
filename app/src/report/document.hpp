// The report as document blocks: the blocks the report writers turn into PDF and DOCX and the
// preview draws, and the title block of a written document. Report texts are Indonesian.
#pragma once

#include "project/types.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tavik {

// A piece of paragraph text with its weight and slant.
struct DocRun {
    std::string text;
    bool bold = false;
    bool italic = false;
};

enum class DocBlockKind : std::uint8_t { Heading, Paragraph, Bullet, ListItem, Table, Chart, Picture, PageBreak };
enum class BlockAlign : std::uint8_t { Left, Centre, Right };

// One block of a generated document; each kind reads only its own fields.
struct DocBlock {
    DocBlockKind kind = DocBlockKind::Paragraph;
    std::string text;                     // heading text; list-item marker; SVG text of a chart; caption of a picture
    int level = 0;                        // heading 1–3; list-item indent (0 none)
    std::vector<DocRun> runs;             // paragraph, bullet and list-item text
    BlockAlign align = BlockAlign::Left;  // paragraph
    bool large = false, note = false;     // paragraph
    std::vector<std::string> header;      // table
    std::vector<std::vector<std::string>> rows;
    std::string png;  // picture bytes
};

// Title and subtitle of a written report document.
struct DocInfo {
    std::string title;
    std::string subtitle;
};

// "Laporan Analisa Struktur — " + project name; "Tavik v" + version.
DocInfo report_doc_info(const Project& p);

}  // namespace tavik
