// The report HTML read back into document blocks for the preview and the PDF and DOCX writers.
// Not a general HTML parser: it knows the tags and attribute words the report writer emits,
// keeps their text as it stands (no trimming, no collapsing of white space) and ignores
// everything else; it never fails. A paragraph of the cover block is centred (`align` 1); an
// inline SVG becomes a Chart block holding its source, emitted as soon as its tag is read.
#pragma once

#include "report/document.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

std::vector<DocBlock> parse_report_html(std::string_view html);

// Replaces, in this order, "&lt;", "&gt;", "&nbsp;" (a plain space), "&quot;", "&#39;" and
// last "&amp;", so a doubly escaped entity is decoded once. No other entity is known.
std::string decode_entities(std::string_view text);

}  // namespace tavik
