// The report's document blocks as a DOCX package (ECMA-376 WordprocessingML): the XML parts
// built as text from fixed pieces and the block contents, charts rasterised at scale 2 and
// stored with pictures as PNG media, all deflated into one ZIP archive in memory. The word
// processor does the line breaking and pagination; the writer chooses styles, spacing, table
// geometry (twips) and picture sizes (EMU). The same blocks give the same bytes.
#pragma once

#include "report/document.hpp"
#include "result.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace tavik {

fea::Result<std::string> write_report_docx(const std::vector<DocBlock>& blocks, const DocInfo& info);

// Text ready for XML content: '"', '&', '<' and '>' escaped; control characters other than
// tab and line feed dropped; a malformed UTF-8 byte becomes U+FFFD.
std::string docx_escape(std::string_view text);

}  // namespace tavik
